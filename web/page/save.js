// Saving: the form's changes go to the core's edit session with the file's current bytes; the
// edited file is written in place where the browser allows, else downloaded.
import { saveInPlace, stateFolder, reasonOf } from './inplace.js';
import { offerStates, say, statusOf } from './open.js';
import { t } from './i18n.js';

const $ = (id) => document.getElementById(id);

// The player's system, as the browser tells it: the rows of the core's table of folders to
// name after a download (every system's when it cannot tell). A Steam Deck says Linux.
function systems() {
  const platform = (navigator.userAgentData && navigator.userAgentData.platform) || '';
  const agent = navigator.userAgent;
  if (/windows/i.test(platform) || (!platform && /Windows/.test(agent))) return ['windows'];
  if (/android/i.test(platform) || (!platform && /Android/.test(agent))) return ['android'];
  if (/iP(hone|ad|od)/.test(agent)) return ['ios'];
  if (/mac/i.test(platform) || (!platform && /Macintosh/.test(agent))) return ['macos'];
  if (/linux|chrome ?os/i.test(platform) || (!platform && /Linux|CrOS/.test(agent))) return ['linux'];
  return [];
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

async function askFolder(file) {
  say(t('Choose the folder that holds "{name}", where its backup copy goes.', { name: file.name }), true);
  return window.showDirectoryPicker({ id: 'velkarn-states', mode: 'readwrite', startIn: file });
}

// Saves the open file's changes, taking what the form holds when the write runs (after any
// wait for a folder); shows the core's answer in the form. Once the browser refuses to write
// the file in place, the page edits on from the bytes it downloaded: the file's handle goes,
// and every later Save builds on those bytes and downloads, so no edit shown as saved is lost.
export async function save(core, form, current) {
  const unchanged = core.unchanged(form.held());
  if (unchanged) {
    say(unchanged, true);
    return;
  }
  const request = { backup: $('backup').checked, held: () => form.held() };
  let answer;
  let why = '';
  if (current.handle) {
    let folder = null;
    if (request.backup) folder = await stateFolder(current.handle, askFolder).catch(() => null);
    performance.mark('velkarn-save-start');
    answer = await saveInPlace(core, current.handle, request, folder);
    if (answer.browserRefused) {
      why = `${t('The browser does not let this page write "{name}" ({reason}), so the edited state was downloaded instead.', { name: current.name, reason: reasonOf(answer.browserRefused) })} `;
      answer = answer.answer;
      answer.downloaded = true;
      current.handle = null;
      current.detached = true;
      $('backup').checked = false;
      $('backupBox').hidden = true;
    }
  } else {
    performance.mark('velkarn-save-start');
    answer = core.saveState(current.name, current.bytes, { held: request.held(), backup: false });
    answer.downloaded = answer.ok;
  }
  if (answer.show) form.show(answer.show);
  if (answer.busy !== undefined) $('busyNote').hidden = !answer.busy;
  if (answer.nothing) {
    say(answer.message, true);
    return;
  }
  if (!answer.ok) {
    say(answer.message);
    if (answer.focus !== undefined) form.focus(answer.focus);
    return;
  }
  if (answer.downloaded) download(current.name, answer.bytes);
  performance.measure('velkarn-save', 'velkarn-save-start');
  current.bytes = answer.bytes;
  if (answer.states) offerStates(answer);
  $('status').textContent = statusOf(current);
  const warning = answer.message ? `${answer.message}\n` : '';
  say(`${warning}${why}${t('Cheated!')}`, !answer.message);
  $('where').textContent = answer.downloaded
    ? t('"{name}" was downloaded with the edit. Put it in place of the original, under the same name: {where}', { name: current.name, where: core.whereItGoes(systems()) })
    : '';
}
