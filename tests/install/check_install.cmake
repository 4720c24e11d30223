# Installs the build into a fresh prefix and checks what a desktop will look for.
file(REMOVE_RECURSE ${PREFIX})

execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX} RESULT_VARIABLE installed)
if(NOT installed EQUAL 0)
    message(FATAL_ERROR "cmake --install failed")
endif()

set(id org.velkarn.Velkarn)
foreach(file
        bin/velkarn
        share/applications/${id}.desktop
        share/icons/hicolor/scalable/apps/${id}.svg
        share/icons/hicolor/48x48/apps/${id}.png
        share/icons/hicolor/128x128/apps/${id}.png
        share/mime/packages/${id}.xml
        share/metainfo/${id}.metainfo.xml
        share/thumbnailers/${id}.thumbnailer
        share/doc/velkarn/copyright
        share/velkarn/translations/velkarn_de.qm
        share/velkarn/translations/velkarn_es.qm
        share/velkarn/translations/velkarn_fr.qm
        share/velkarn/translations/velkarn_it.qm
        share/velkarn/translations/velkarn_pt_BR.qm)
    if(NOT EXISTS ${PREFIX}/${file})
        message(FATAL_ERROR "missing after install: ${file}")
    endif()
endforeach()

file(READ ${PREFIX}/share/applications/${id}.desktop entry)
foreach(line "Exec=velkarn %f" "Icon=${id}" "Categories=Utility;\n" "MimeType=application/x-zsnes-savestate;"
        "StartupWMClass=velkarn")
    string(FIND "${entry}" "${line}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the desktop entry lacks ${line}")
    endif()
endforeach()

if(EXISTS ${PREFIX}/share/velkarn/translations/velkarn_xx.qm)
    message(FATAL_ERROR "the tests' pseudo-language was installed")
endif()
# Every language's name and words in the desktop entry and the metainfo, made from the catalogs.
foreach(line "GenericName[de]=Spielstand-Editor" "Comment[fr]=" "Comment[pt_BR]=" "Name[es]=Velkarn")
    string(FIND "${entry}" "${line}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the desktop entry lacks ${line}")
    endif()
endforeach()
file(READ ${PREFIX}/share/metainfo/${id}.metainfo.xml metainfo)
foreach(language de es fr it pt_BR)
    if(NOT metainfo MATCHES "<summary xml:lang=\"${language}\">")
        message(FATAL_ERROR "the metainfo has no summary in ${language}")
    endif()
endforeach()
# The installed program finds its catalogs where they were installed, in a locale no one generated.
file(COPY ${CMAKE_CURRENT_LIST_DIR}/../fixtures/emulators/ares126_sa1.bs1 DESTINATION ${PREFIX}/probe-language)
execute_process(COMMAND ${CMAKE_COMMAND} -E env LANG=de_DE.UTF-8 --unset=LANGUAGE --unset=LC_ALL --unset=LC_MESSAGES
                    ${PREFIX}/bin/velkarn --set coins=x ${PREFIX}/probe-language/ares126_sa1.bs1
                RESULT_VARIABLE code ERROR_VARIABLE said)
if(NOT code EQUAL 2 OR NOT said MATCHES "ist keine Zahl")
    message(FATAL_ERROR "the installed program did not speak German (exit ${code}): ${said}")
endif()

execute_process(COMMAND desktop-file-validate ${PREFIX}/share/applications/${id}.desktop
                RESULT_VARIABLE valid OUTPUT_VARIABLE said ERROR_VARIABLE said)
if(NOT valid EQUAL 0 OR said MATCHES "(error|warning|hint):")
    message(FATAL_ERROR "desktop-file-validate: ${said}")
endif()

execute_process(COMMAND appstreamcli validate --no-net ${PREFIX}/share/metainfo/${id}.metainfo.xml
                RESULT_VARIABLE valid OUTPUT_VARIABLE said ERROR_VARIABLE said)
if(NOT valid EQUAL 0 OR said MATCHES "(^|\n)[EW]:")
    message(FATAL_ERROR "appstreamcli validate: ${said}")
endif()

# The MIME types: each kind of state is known by its first bytes, under its own names and
# under names that belong to another kind or to none; a Zstandard archive that shares the
# .zst name stays a Zstandard archive.
execute_process(COMMAND update-mime-database ${PREFIX}/share/mime RESULT_VARIABLE updated)
if(NOT updated EQUAL 0)
    message(FATAL_ERROR "update-mime-database failed")
endif()
file(WRITE ${PREFIX}/probe/slot.zst "ZSNES Save State File V143")
file(WRITE ${PREFIX}/probe/slot.zs3 "ZSNES Save State File V143")
execute_process(COMMAND printf "\x28\xb5\x2f\xfd\x00\x00" OUTPUT_FILE ${PREFIX}/probe/archive.zst)
execute_process(COMMAND printf "#!s9xsnp:0012\nNAM:000008:" OUTPUT_FILE ${PREFIX}/probe/Game.000)
execute_process(COMMAND printf "#RZIPv\x01#\x00\x00\x02\x00" OUTPUT_FILE ${PREFIX}/probe/Game.state)
execute_process(COMMAND printf "RASTATE\x01MEM " OUTPUT_FILE ${PREFIX}/probe/Game.state1)
execute_process(COMMAND printf "MSS\x01\x01\x02\x00\x04\x00\x00\x00" OUTPUT_FILE ${PREFIX}/probe/Game.mss)
execute_process(COMMAND printf "MSS\x01\x01\x02\x00\x04\x00\x00\x00" OUTPUT_FILE ${PREFIX}/probe/mesen-slot.state)
execute_process(COMMAND printf "BST1F\xd7\x04\x00115.1" OUTPUT_FILE ${PREFIX}/probe/bsnes-slot.state)
execute_process(COMMAND printf "BST1F\xd7\x04\x00115.1" OUTPUT_FILE ${PREFIX}/probe/bsnes-slot.000)
execute_process(COMMAND printf "\x00\x00\x22\x5a\xf3\x10\x02\x00\x9f\x05\x00\x00" OUTPUT_FILE ${PREFIX}/probe/Quick-Slot-1.bst)
execute_process(COMMAND printf "PK\x03\x04\x14\x00\x00\x00\x00\x00\xa3\x60\x8d\x5b\x00\x00\x00\x00\xae\x16\x02\x00\xae\x16\x02\x00\x10\x00\x00\x00Quick/Slot 1.bst" OUTPUT_FILE ${PREFIX}/probe/Game.bsz)
execute_process(COMMAND printf "BST1\x01125\x00\x00\x00" OUTPUT_FILE ${PREFIX}/probe/Game.bs1)
execute_process(COMMAND printf "BST1\x01v146\x00\x00\x00" OUTPUT_FILE ${PREFIX}/probe/ares-slot.state)
execute_process(COMMAND printf "\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03" OUTPUT_FILE ${PREFIX}/probe/Game.01.s96)
execute_process(COMMAND printf "\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03" OUTPUT_FILE ${PREFIX}/probe/Game.0123abcd.mc0)
execute_process(COMMAND printf "MDFNRINP\x00\x00\x00\x00" OUTPUT_FILE ${PREFIX}/probe/supafaust-slot.state)
execute_process(COMMAND printf "\x00\x00\x00\x00\x00\x00\x00\x00" OUTPUT_FILE ${PREFIX}/probe/Game.sfc.st0)
execute_process(COMMAND printf "\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03" OUTPUT_FILE ${PREFIX}/probe/Game.003)
execute_process(COMMAND printf "\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03" OUTPUT_FILE ${PREFIX}/probe/Game.frz)
execute_process(COMMAND printf "\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03" OUTPUT_FILE ${PREFIX}/probe/archive.gz)
file(WRITE ${PREFIX}/probe/zsnes-slot.000 "ZSNES Save State File V143")
file(WRITE ${PREFIX}/probe/zsnes-slot "ZSNES Save State File V143")
execute_process(COMMAND printf "#!s9xsnp:0012\nNAM:000008:" OUTPUT_FILE ${PREFIX}/probe/snes9x-slot.state)
execute_process(COMMAND printf "#!s9xsnp:0012\nNAM:000008:" OUTPUT_FILE ${PREFIX}/probe/snes9x-slot)
execute_process(COMMAND printf "RASTATE\x01MEM " OUTPUT_FILE ${PREFIX}/probe/retroarch-slot.000)
execute_process(COMMAND printf "#RZIPv\x01#\x00\x00\x02\x00" OUTPUT_FILE ${PREFIX}/probe/retroarch-slot)
foreach(pair "slot.zst=application/x-zsnes-savestate" "slot.zs3=application/x-zsnes-savestate"
        "archive.zst=application/zstd" "Game.000=application/x-snes9x-savestate"
        "Game.state=application/x-retroarch-savestate" "Game.state1=application/x-retroarch-savestate"
        "zsnes-slot.000=application/x-zsnes-savestate" "zsnes-slot=application/x-zsnes-savestate"
        "snes9x-slot.state=application/x-snes9x-savestate" "snes9x-slot=application/x-snes9x-savestate"
        "retroarch-slot.000=application/x-retroarch-savestate" "retroarch-slot=application/x-retroarch-savestate"
        "Game.mss=application/x-mesen-savestate" "mesen-slot.state=application/x-mesen-savestate"
        "bsnes-slot.state=application/x-bsnes-savestate" "bsnes-slot.000=application/x-bsnes-savestate"
        "Quick-Slot-1.bst=application/x-bsnes-savestate" "Game.bsz=application/x-bsnes-state-archive"
        "Game.bs1=application/x-ares-savestate" "ares-slot.state=application/x-ares-savestate"
        "Game.01.s96=application/x-snes9x-savestate" "Game.0123abcd.mc0=application/x-mednafen-savestate"
        "supafaust-slot.state=application/x-supafaust-savestate" "Game.sfc.st0=application/x-minui-savestate"
        "Game.003=application/x-snes9x-compressed-savestate" "Game.frz=application/x-snes9x-compressed-savestate"
        "archive.gz=application/gzip")
    string(REPLACE "=" ";" pair "${pair}")
    list(GET pair 0 name)
    list(GET pair 1 type)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env "XDG_DATA_DIRS=${PREFIX}/share:/usr/share"
                        "XDG_DATA_HOME=${PREFIX}/no-home"
                        gio info -a standard::content-type ${PREFIX}/probe/${name}
                    OUTPUT_VARIABLE info RESULT_VARIABLE found)
    if(NOT found EQUAL 0 OR NOT info MATCHES "content-type: ${type}\n")
        message(FATAL_ERROR "${name} is not ${type}: ${info}")
    endif()
endforeach()
file(REMOVE_RECURSE ${PREFIX})
