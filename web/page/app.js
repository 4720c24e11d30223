// The page: lays itself out from the core's tables and wires the controls; opening, showing
// and saving a state go through the core's edit session (open.js, save.js).
import loadCore from './core.js';
import { buildForm } from './form.js';
import { openFile, showState, say } from './open.js';
import { save } from './save.js';
import { reasonOf } from './inplace.js';

// As one file opened from disk, the core's bytes are in the page already (no fetch there).
const core = await loadCore(globalThis.velkarnWasm ? { wasmBinary: globalThis.velkarnWasm } : {});
const layout = core.layout();
const $ = (id) => document.getElementById(id);
const canWriteFiles = 'showOpenFilePicker' in window;

// The open file: its name, its bytes as last read or written, its handle where the browser
// gave one, and its emulator.
let current = null;

const form = buildForm(core, layout, (character) => {
  form.fill(core.fillMaxHpFp(character));
  say('HP and FP are filled in: Save writes them.', true);
});

async function open(file, handle) {
  current = await openFile(core, layout, form, file, handle);
}

function openFromHandle(handle) {
  return handle.getFile().then((file) => open(file, handle));
}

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
// A state handed to the page installed as an app (opened from the file manager): as one
// chosen with "Open a state…", with its handle; write permission is asked only when Save
// needs it. One state at a time: the first of several.
if ('launchQueue' in window) {
  window.launchQueue.setConsumer(async ({ files }) => {
    if (!files || !files.length) return;
    try {
      await openFromHandle(files[0]);
      if (files.length > 1) say(`Velkarn opens one state at a time: it opened "${files[0].name}", the first of the ${files.length} handed to it.`, true);
    } catch (error) {
      say(reasonOf(error));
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
// Another state of a file of several: shown from the bytes the page holds; the focus stays.
$('state').addEventListener('change', () => {
  if (!current) return;
  current = showState(core, layout, form, current, $('state').value) ?? current;
  $('state').focus();
});
$('editor').addEventListener('submit', (event) => {
  event.preventDefault();
  if (current) save(core, form, current).catch((error) => say(reasonOf(error)));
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
