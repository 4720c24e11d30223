// Showing a state: from the file handed over (the file box, "Open a state…", a drop) to its
// values in the form, through the core's edit session.

import { reasonOf } from './inplace.js';
import { t } from './i18n.js';

const $ = (id) => document.getElementById(id);

export function say(text, done = false) {
  $('message').textContent = text || '';
  $('message').classList.toggle('done', done);
}

// Offers the states of a file of several, newest first, the one shown selected: as opened,
// and again after a Save, which moves the state written to the top with its new time.
export function offerStates(answer) {
  const chooser = $('state');
  chooser.replaceChildren(...answer.states.map((s) => new Option(`${s.name} (${s.time})`, s.name)));
  chooser.value = answer.chosen;
  $('stateRow').hidden = answer.states.length < 2;
}

// The status line: the file, the state shown of a file of several, its kind; and, once the
// page edits the copy it downloaded, that the file opened is not the one changed.
export function statusOf(current) {
  const named = current.chosen ? `${current.name}, ${current.chosen}` : current.name;
  if (current.detached)
    return t('{file}: {kind}. Edited from the copy downloaded at the last Save: the file opened is not changed, and each Save downloads the state again', { file: named, kind: current.kind });
  return `${named}: ${current.kind}`;
}

// Shows the state chosen of the open file, from the bytes it holds: what was typed goes, as
// when a file is opened.
export function showState(core, layout, form, current, chosen) {
  const answer = core.openState(current.name, current.bytes, chosen);
  const now = shown(answer, layout, form, current.bytes, current.handle, current.detached);
  return now && { ...now, beside: current.beside, fromFolder: current.fromFolder };
}

// Opens the file and shows it; the open file (its name, bytes, handle and kind, and the
// picture file handed over beside it), or null when the core refused it.
export async function openFile(core, layout, form, file, handle, beside = null, fromFolder = false) {
  performance.mark('velkarn-open-start');
  let bytes;
  try {
    bytes = new Uint8Array(await file.arrayBuffer());
  } catch (error) {
    return shown({ ok: false, name: file.name, message: core.readRefused(file.name, reasonOf(error)) }, layout, form);
  }
  const answer = core.openState(file.name, bytes, '');
  const opened = shown(answer, layout, form, bytes, handle);
  performance.measure('velkarn-open', 'velkarn-open-start');
  return opened && { ...opened, beside, fromFolder };
}

function shown(answer, layout, form, bytes, handle, detached = false) {
  say('');
  $('where').textContent = '';
  if (!answer.ok) {
    $('editor').hidden = true;
    $('actions').hidden = true;
    $('status').textContent = answer.name;
    say(answer.message);
    return null;
  }
  form.reset();
  form.show(answer.show);
  $('busyNote').textContent = layout.busyWarning;
  $('busyNote').hidden = !answer.busy;
  $('backup').checked = false;
  $('backupBox').hidden = !handle;
  offerStates(answer);
  const current = { name: answer.name, bytes, handle, kind: answer.kind,
                    chosen: answer.chosen, detached };
  $('status').textContent = statusOf(current);
  $('editor').hidden = false;
  $('actions').hidden = false;
  return current;
}
