// The page: lays itself out from the core's tables and wires the controls; opening, showing
// and saving a state go through the core's edit session (open.js, save.js). One command runs
// at a time: an open, a drop or a change of state waits for a Save in flight, whose controls
// are disabled meanwhile.
import { buildForm } from './form.js';
import { openFile, showState, say, statusOf } from './open.js';
import { save } from './save.js';
import { reasonOf } from './inplace.js';
import { pairOf, showPicture } from './picture.js';
import { languages, preferred, remember, t, tn, useLanguage, language } from './i18n.js';

const $ = (id) => document.getElementById(id);

// The person's language first: even a core that does not load is said in it.
const chooser = $('language');
chooser.replaceChildren(...languages.map(([name, own]) => {
  const option = new Option(own, name);
  option.lang = name;
  return option;
}));
const wanted = preferred();
chooser.value = wanted;
useLanguage(wanted);

// The core as every module holds it: one object whose calls go to the module loaded last, so
// a core that stopped can be loaded again behind it. As one file opened from disk, the core's
// bytes are in the page already (no fetch there).
let loaded = null;
async function loadCore() {
  const { default: load } = await import('./core.js');
  loaded = await load(globalThis.velkarnWasm ? { wasmBinary: globalThis.velkarnWasm } : {});
}
const core = new Proxy({}, { get: (_, name) => (...args) => loaded[name](...args) });

try {
  await loadCore();
} catch (error) {
  // No word of the core's can say this: it is not there.
  console.error(error);
  for (const id of ['pick', 'file']) $(id).disabled = true;
  say(t('Velkarn could not start in this browser: its core did not load. Reload the page to try again; should it fail again, the browser may not run WebAssembly, or the page was copied without all its files.'));
  document.body.dataset.ready = 'failed';
  throw error;
}
// The core speaks the page's language: its sentences and the form's labels.
function coreLanguage(name = language()) {
  const chosen = useLanguage(name);
  core.useCatalog(chosen ? chosen.entries : {}, chosen ? chosen.manyAfterOne : false, chosen ? name : '');
}
coreLanguage();
let layout = core.layout();
const canWriteFiles = 'showOpenFilePicker' in window;

// The open file: its name, its bytes as last read or written, its handle where the browser
// gave one, its kind and the state shown.
let current = null;

const form = buildForm(core, layout, (character) => {
  form.fill(core.fillMaxHpFp(character));
  say(t('HP and FP are filled in: Save writes them.'), true);
});

// What went wrong, in the page's words: the browser's refusal with its reason, a core that
// stopped (loaded again, the file to open again), anything else without the runtime's text.
async function failed(error) {
  console.error(error);
  if (error instanceof WebAssembly.RuntimeError) {
    current = null;
    $('editor').hidden = true;
    $('actions').hidden = true;
    $('status').textContent = '';
    try {
      await loadCore();
      coreLanguage();
      say(t('Velkarn stopped while working on this file, and nothing more was written. It has started again: open the state again.'));
    } catch {
      say(t('Velkarn stopped while working on this file, and nothing more was written. Reload the page to go on.'));
    }
    return;
  }
  if (error instanceof DOMException) {
    say(t('The browser would not do that ({reason}). Nothing was written.', { reason: reasonOf(error) }));
    return;
  }
  say(t('Something went wrong in the page, and nothing was written. Reload the page and try again.'));
}

// One command at a time, in the order asked.
let queue = Promise.resolve();
function command(task) {
  queue = queue.then(task).catch(failed);
  return queue;
}

let saving = false;
function busy(now) {
  saving = now;
  for (const id of ['save', 'pick', 'file', 'state', 'language']) $(id).disabled = now;
}

async function open(file, handle, beside = null, fromFolder = false) {
  current = await openFile(core, layout, form, file, handle, beside, fromFolder);
  await showPicture(core, current);
}

// Several files handed over at once: a state and the picture beside it, or else the first.
function sayOneAtATime(files, opened) {
  if (files.length > (opened.beside ? 2 : 1))
    say(tn('Velkarn opens one state at a time: it opened "{name}", the first of the {n} handed to it.', 'Velkarn opens one state at a time: it opened "{name}", the first of the {n} handed to it.', files.length, { name: opened.state.name }), true);
}

// OpenEmu keeps a state as a folder (NAME.oesavestate) holding the emulator's file, State,
// and its picture, ScreenShot: such a folder stands for its State.
async function openFromHandle(handle, beside = null) {
  if (handle.kind === 'directory') {
    let state;
    try {
      state = await handle.getFileHandle('State');
    } catch {
      say(core.folderRefused(handle.name));
      return;
    }
    const shot = await handle.getFileHandle('ScreenShot').then((h) => h.getFile(), () => null);
    return open(await state.getFile(), state, shot, true);
  }
  return open(await handle.getFile(), handle, beside);
}

// The same for a browser that hands over a dropped folder only as an entry (Firefox, Safari).
function fileOfEntry(entry, name) {
  return new Promise((resolve) => {
    entry.getFile(name, {}, (found) => found.file(resolve, () => resolve(null)), () => resolve(null));
  });
}

function sayHowSaved() {
  $('howSaved').textContent = canWriteFiles
    ? t('Save writes the edit into the file opened with "Open a state…" or dropped here. A file chosen with the State file box, or one in a folder the browser keeps from pages (Chrome refuses ~/.config on Linux, AppData on Windows and ~/Library on macOS, where RetroArch and Mesen 2 keep their states), is downloaded with the edit instead.')
    : t('This browser does not let a page write into a file it opened: Save downloads the edited state under its own name.');
}
sayHowSaved();
// Another language: the page's words, the core's and the form's labels change; what the form
// holds and what was typed stay.
chooser.addEventListener('change', () => command(() => {
  remember(chooser.value);
  coreLanguage(chooser.value);
  layout = core.layout();
  form.relabel(layout);
  sayHowSaved();
  if (current) {
    $('status').textContent = statusOf(current);
    $('busyNote').textContent = layout.busyWarning;
    if (!$('picture').hidden)
      $('screen').setAttribute('aria-label', t('The screen saved with {state}', { state: current.chosen ? `${current.name}, ${current.chosen}` : current.name }));
  }
  say('');
}));
if (canWriteFiles) {
  $('pick').hidden = false;
  $('pick').addEventListener('click', () => command(async () => {
    let handles;
    try {
      handles = await window.showOpenFilePicker({ id: 'velkarn-states', multiple: true });
    } catch (error) {
      if (error.name === 'AbortError') return;
      say(t('The browser would not open that file ({reason}). Choose it with the State file box instead: Save then downloads the edited state.', { reason: reasonOf(error) }));
      return;
    }
    const files = await Promise.all(handles.map((h) => h.getFile()));
    const pair = pairOf(files);
    await openFromHandle(handles[files.indexOf(pair.state)], pair.beside);
    if (current) sayOneAtATime(files, pair);
  }));
}
// A state handed to the page installed as an app (opened from the file manager): as one
// chosen with "Open a state…", with its handle; write permission is asked only when Save
// needs it. One state at a time: the first of several, or the one whose picture came with it.
if ('launchQueue' in window) {
  window.launchQueue.setConsumer(({ files }) => command(async () => {
    if (!files || !files.length) return;
    const given = await Promise.all(files.map((h) => (h.kind === 'file' ? h.getFile() : null)));
    const pair = pairOf(given.filter(Boolean));
    const index = pair.state ? given.indexOf(pair.state) : 0;
    await openFromHandle(files[index], pair.beside);
    if (current) sayOneAtATime(files, { ...pair, state: files[index] });
  }));
}
$('file').addEventListener('change', () => {
  const files = [...$('file').files];
  if (!files.length) return;
  const pair = pairOf(files);
  command(async () => {
    await open(pair.state, null, pair.beside);
    if (current) sayOneAtATime(files, pair);
  });
});
document.addEventListener('dragover', (event) => {
  event.preventDefault();
  document.body.classList.add('dropping');
});
document.addEventListener('dragleave', () => document.body.classList.remove('dropping'));
document.addEventListener('drop', (event) => {
  event.preventDefault();
  document.body.classList.remove('dropping');
  const items = [...event.dataTransfer.items].filter((item) => item.kind === 'file');
  if (!items.length) return;
  // All are taken now: the drop's data is gone once this handler returns.
  const files = items.map((item) => item.getAsFile());
  const pair = pairOf(files.filter(Boolean));
  const chosen = Math.max(files.indexOf(pair.state), 0);
  const item = items[chosen];
  const file = files[chosen];
  const entry = item.webkitGetAsEntry ? item.webkitGetAsEntry() : null;
  const handle = item.getAsFileSystemHandle ? item.getAsFileSystemHandle().catch(() => null) : Promise.resolve(null);
  command(async () => {
    const given = await handle;
    if (given && (given.kind === 'directory' || given.createWritable)) {
      await openFromHandle(given, pair.beside);
    } else if (entry && entry.isDirectory) {
      const state = await fileOfEntry(entry, 'State');
      if (state) await open(state, null, await fileOfEntry(entry, 'ScreenShot'), true);
      else say(core.folderRefused(entry.name));
    } else if (file) {
      await open(file, null, pair.beside);
    }
    if (current && !(entry && entry.isDirectory)) sayOneAtATime(files, pair);
  });
});
// Another state of a file of several: shown from the bytes the page holds; the focus stays.
$('state').addEventListener('change', () => {
  const chosen = $('state').value;
  command(async () => {
    if (!current) return;
    current = showState(core, layout, form, current, chosen) ?? current;
    await showPicture(core, current);
    $('state').focus();
  });
});
$('editor').addEventListener('submit', (event) => {
  event.preventDefault();
  if (!current || saving) return;
  busy(true);
  command(() => save(core, form, current)).finally(() => busy(false));
});
// Enter saves from a slot too, as it does from a box.
$('editor').addEventListener('keydown', (event) => {
  if (event.key === 'Enter' && event.target.tagName === 'SELECT') {
    event.preventDefault();
    $('editor').requestSubmit();
  }
});
// The served page keeps itself for offline use; the single file needs no worker.
if ('serviceWorker' in navigator && !globalThis.velkarnWasm) navigator.serviceWorker.register('sw.js').catch(() => undefined);
performance.mark('velkarn-ready');
document.body.dataset.ready = 'true';
