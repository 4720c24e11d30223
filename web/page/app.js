// The page: lays itself out from the core's tables, opens a state through the core's
// open-file model and saves through its one write path (in place where the browser allows,
// else as a download).
import loadCore from './core.js';
import { saveInPlace, stateFolder, reasonOf } from './inplace.js';

const core = await loadCore();
const layout = core.layout();
const fields = layout.fields;
const $ = (id) => document.getElementById(id);
const canWriteFiles = 'showOpenFilePicker' in window;

// Where each emulator looks for the state a download gives (the README's table).
const whereItGoes = {
  'ZSNES': 'ZSNES loads it from beside the game or from ~/.zsnes.',
  'Snes9x': 'Snes9x loads it from ~/.snes9x/savestate or from beside the game.',
  'RetroArch': "RetroArch loads it from its states folder (~/.config/retroarch/states, in the core's own folder when states are sorted by core).",
  'bsnes': "A bsnes core loads it from RetroArch's states folder (~/.config/retroarch/states).",
  'Mesen 2': "Mesen 2 loads it from its SaveStates folder (~/.config/Mesen2/SaveStates).",
};

// The open file: its name, its bytes as last read or written, its handle where the browser
// gave one, and the value shown for each field (null where none could be read).
let current = null;

function say(text, done = false) {
  $('message').textContent = text || '';
  $('message').classList.toggle('done', done);
}

function input(index) { return $(`f${index}`); }

function numberField(index) {
  const field = fields[index];
  const row = document.createElement('div');
  row.className = 'field';
  const label = document.createElement('label');
  label.htmlFor = `f${index}`;
  label.textContent = field.label;
  const box = document.createElement('input');
  box.type = 'text';
  box.id = `f${index}`;
  box.inputMode = 'numeric';
  box.autocomplete = 'off';
  box.spellcheck = false;
  // Experience is shown, never written.
  box.readOnly = !field.writable;
  row.append(label, box);
  return row;
}

function slotSelect(index) {
  const field = fields[index];
  const select = document.createElement('select');
  select.id = `f${index}`;
  select.setAttribute('aria-label', field.label);
  select.append(new Option(core.slotText(layout.empty), String(layout.empty)));
  for (const id of field.choices)
    select.append(new Option(layout.itemNames[id], String(id)));
  return select;
}

function build() {
  const party = $('party');
  const characters = $('characters');
  const pockets = $('pockets');
  const equipped = $('equipped');
  const groups = {};
  for (const character of layout.characters) {
    const set = document.createElement('fieldset');
    set.className = 'numbers';
    set.id = character.key;
    const legend = document.createElement('legend');
    legend.textContent = character.name;
    set.append(legend);
    groups[character.key] = set;
    characters.append(set);
  }
  for (const [p, label] of layout.pockets.entries()) {
    const set = document.createElement('fieldset');
    set.id = `pocket${p}`;
    const legend = document.createElement('legend');
    legend.textContent = label;
    const slots = document.createElement('div');
    slots.className = 'slots';
    set.append(legend, slots);
    if (p === 1) {
      const note = document.createElement('p');
      note.className = 'warning';
      note.textContent = layout.specialWarning;
      set.append(note);
    }
    groups[label] = slots;
    pockets.append(set);
  }
  const heads = document.createElement('div');
  heads.className = 'wearer heads';
  heads.setAttribute('aria-hidden', 'true');
  heads.append(document.createElement('span'));
  for (const gear of layout.gears) {
    const head = document.createElement('span');
    head.textContent = gear[0].toUpperCase() + gear.slice(1);
    heads.append(head);
  }
  equipped.append(heads);
  const wearers = {};
  fields.forEach((field, index) => {
    if (field.group === 'party') {
      party.append(numberField(index));
    } else if (groups[field.group] && field.choices === undefined) {
      groups[field.group].append(numberField(index));
    } else if (field.group === 'worn') {
      const name = field.wearer;
      if (!wearers[name]) {
        wearers[name] = document.createElement('div');
        wearers[name].className = 'wearer';
        const who = document.createElement('span');
        who.textContent = name;
        wearers[name].append(who);
        equipped.append(wearers[name]);
      }
      wearers[name].append(slotSelect(index));
    } else {
      const slot = document.createElement('div');
      slot.className = 'slot';
      const number = document.createElement('span');
      number.setAttribute('aria-hidden', 'true');
      number.textContent = String(field.slot);
      slot.append(number, slotSelect(index));
      groups[field.group].append(slot);
    }
  });
  for (const character of layout.characters) {
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = 'Max HP/FP';
    button.id = `${character.key}-max`;
    button.setAttribute('aria-label', `${character.name} Max HP/FP`);
    button.addEventListener('click', () => maxHpFp(character.key));
    groups[character.key].append(button);
  }
}

function keyed(key) { return fields.findIndex((field) => field.key === key); }

// Fills the boxes: HP takes the maximum HP, the party's FP and its maximum take 99. Save writes them.
function maxHpFp(character) {
  input(keyed(`${character}.hp`)).value = input(keyed(`${character}.max-hp`)).value;
  input(keyed('fp')).value = '99';
  input(keyed('max-fp')).value = '99';
  say('HP and FP are filled in: Save writes them.', true);
}

function showSlot(select, id) {
  if (![...select.options].some((option) => option.value === String(id)))
    select.append(new Option(core.slotText(id), String(id)));
  select.value = String(id);
  // The Waste Basket stands in its slot as it is: never offered, never moved by hand.
  select.disabled = id === layout.wasteBasket;
}

function isSlot(index) { return fields[index].choices !== undefined; }

function changed(index) {
  const box = input(index);
  const shown = current.shown[index];
  return shown === null ? box.value !== '' : box.value !== String(shown);
}

// Shows the file's values; with keepChanged, boxes the user changed keep their text.
function fill(values, keepChanged) {
  values.forEach((value, index) => {
    if (!(keepChanged && changed(index))) {
      if (isSlot(index)) showSlot(input(index), value ?? layout.empty);
      else input(index).value = value === null ? '' : String(value);
    }
  });
  current.shown = Array.from(values);
}

function resetChoices() {
  for (const [index, field] of fields.entries()) {
    if (!isSlot(index)) continue;
    const select = input(index);
    while (select.options.length > field.choices.length + 1) select.remove(select.options.length - 1);
  }
}

async function open(file, handle) {
  // From the file handed over (a drop, the file box) to its values shown.
  performance.mark('velkarn-open-start');
  const bytes = new Uint8Array(await file.arrayBuffer());
  const answer = core.openState(file.name, bytes);
  say('');
  $('where').textContent = '';
  if (!answer.ok) {
    current = null;
    $('editor').hidden = true;
    $('actions').hidden = true;
    $('status').textContent = answer.name;
    say(answer.message);
    performance.measure('velkarn-open', 'velkarn-open-start');
    return;
  }
  current = { name: answer.name, bytes, handle, emulator: answer.emulator, shown: [] };
  resetChoices();
  fill(answer.values, false);
  $('busyNote').textContent = layout.busyWarning;
  $('busyNote').hidden = !answer.busy;
  $('backup').checked = false;
  $('backupBox').hidden = !handle;
  $('status').textContent = `${answer.name}: ${answer.kind}`;
  $('editor').hidden = false;
  $('actions').hidden = false;
  performance.measure('velkarn-open', 'velkarn-open-start');
}

// What the page asks of the write: the boxes changed, the pockets and gear chosen, and
// what it showed.
function changes() {
  const request = { texts: [], pockets: [null, null, null], worn: [], shown: current.shown, backup: $('backup').checked };
  const pocketChanged = [false, false, false];
  fields.forEach((field, index) => {
    if (!changed(index)) return;
    if (field.group === 'worn') request.worn.push([index, Number(input(index).value)]);
    else if (isSlot(index)) pocketChanged[layout.pockets.indexOf(field.group)] = true;
    else if (field.writable) request.texts.push([index, input(index).value]);
  });
  pocketChanged.forEach((isChanged, pocket) => {
    if (!isChanged) return;
    request.pockets[pocket] = fields
      .map((field, index) => (field.group === layout.pockets[pocket] ? Number(input(index).value) : null))
      .filter((id) => id !== null && id !== layout.empty && id !== layout.wasteBasket);
  });
  return request;
}

function download(name, bytes) {
  const url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60000);
}

function afterRefusal(answer) {
  say(answer.message);
  if (answer.values) fill(answer.values, true);
  if (answer.focus !== undefined) input(answer.focus).focus();
}

async function askFolder(file) {
  say(`Choose the folder that holds "${file.name}", where its backup copy goes.`, true);
  return window.showDirectoryPicker({ id: 'velkarn-states', mode: 'readwrite', startIn: file });
}

async function save() {
  if (!current) return;
  const request = changes();
  if (!request.texts.length && !request.worn.length && !request.pockets.some((p) => p)) {
    say('Nothing was changed, so nothing was saved.', true);
    return;
  }
  let answer;
  let why = '';
  if (current.handle) {
    let folder = null;
    if (request.backup) folder = await stateFolder(current.handle, askFolder).catch(() => null);
    performance.mark('velkarn-save-start');
    answer = await saveInPlace(core, current.handle, request, folder);
    if (answer.browserRefused) {
      why = `The browser does not let this page write "${current.name}" (${reasonOf(answer.browserRefused)}), so the edited state was downloaded instead. `;
      answer = answer.answer;
      answer.downloaded = true;
    }
  } else {
    performance.mark('velkarn-save-start');
    answer = core.saveState(current.name, current.bytes, { ...request, backup: false });
    answer.downloaded = answer.ok;
  }
  if (!answer.ok) {
    afterRefusal(answer);
    return;
  }
  if (answer.downloaded) download(current.name, answer.bytes);
  performance.measure('velkarn-save', 'velkarn-save-start');
  current.bytes = answer.bytes;
  fill(answer.values, false);
  const warning = answer.message ? `${answer.message}\n` : '';
  say(`${warning}${why}Cheated!`, !answer.message);
  $('where').textContent = answer.downloaded
    ? `"${current.name}" was downloaded with the edit. Put it in place of the original, under the same name: ${whereItGoes[current.emulator] ?? ''}`
    : '';
}

function openFromHandle(handle) {
  return handle.getFile().then((file) => open(file, handle));
}

build();
$('howSaved').textContent = canWriteFiles
  ? 'Save writes the edit into the file opened with "Open a state…" or dropped here. A file chosen with the State file box, or one in a folder the browser keeps from pages (Chrome refuses ~/.config on Linux, AppData on Windows and ~/Library on macOS, where RetroArch and Mesen 2 keep their states), is downloaded with the edit instead.'
  : 'This browser does not let a page write into a file it opened: Save downloads the edited state under its own name.';
if (canWriteFiles) {
  $('pick').hidden = false;
  $('pick').addEventListener('click', async () => {
    try {
      const [handle] = await window.showOpenFilePicker({ id: 'velkarn-states' });
      await openFromHandle(handle);
    } catch (error) {
      if (error.name === 'AbortError') return;
      say(`The browser would not open that file (${reasonOf(error)}). Choose it with the State file box instead: Save then downloads the edited state.`);
    }
  });
}
$('file').addEventListener('change', () => {
  const [file] = $('file').files;
  if (file) open(file, null).catch((error) => say(reasonOf(error)));
});
document.addEventListener('dragover', (event) => {
  event.preventDefault();
  document.body.classList.add('dropping');
});
document.addEventListener('dragleave', () => document.body.classList.remove('dropping'));
document.addEventListener('drop', async (event) => {
  event.preventDefault();
  document.body.classList.remove('dropping');
  const [item] = event.dataTransfer.items;
  if (!item || item.kind !== 'file') return;
  const file = item.getAsFile();
  const handle = item.getAsFileSystemHandle ? await item.getAsFileSystemHandle().catch(() => null) : null;
  const opened = handle && handle.kind === 'file' && handle.createWritable ? openFromHandle(handle) : file && open(file, null);
  if (opened) await opened.catch((error) => say(reasonOf(error)));
});
$('editor').addEventListener('submit', (event) => {
  event.preventDefault();
  save().catch((error) => say(reasonOf(error)));
});
// Enter saves from a slot too, as it does from a box.
$('editor').addEventListener('keydown', (event) => {
  if (event.key === 'Enter' && event.target.tagName === 'SELECT') {
    event.preventDefault();
    $('editor').requestSubmit();
  }
});
if ('serviceWorker' in navigator) navigator.serviceWorker.register('sw.js').catch(() => undefined);
document.body.dataset.ready = 'true';
