// Saving into the file the user opened, through the File System Access API (or any file
// handle of the same interface, such as one in the origin-private file system).

import { t } from './i18n.js';

const database = 'velkarn';
const store = 'handles';
const folderKey = 'stateFolder';

function request(operation) {
  return new Promise((resolve, reject) => {
    const open = indexedDB.open(database, 1);
    open.onupgradeneeded = () => open.result.createObjectStore(store);
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const transaction = open.result.transaction(store, 'readwrite');
      const call = operation(transaction.objectStore(store));
      call.onsuccess = () => resolve(call.result);
      call.onerror = () => reject(call.error);
    };
  });
}

async function holds(folder, file) {
  const path = await folder.resolve(file);
  return path !== null && path.length === 1;
}

async function mayWrite(handle) {
  if (!handle.queryPermission) return true; // the origin-private file system asks nothing
  const mode = { mode: 'readwrite' };
  return (await handle.queryPermission(mode)) === 'granted' || (await handle.requestPermission(mode)) === 'granted';
}

// The folder that holds the state, where its ".bak" goes: the one kept from an earlier Save
// when it holds this file, else the one ask() returns (the browser's folder picker), kept in
// IndexedDB for the next time. Nothing when there is none that holds the file.
export async function stateFolder(file, ask) {
  let folder = await request((s) => s.get(folderKey)).catch(() => undefined);
  if (folder && (await holds(folder, file).catch(() => false)) && (await mayWrite(folder).catch(() => false)))
    return folder;
  folder = await ask(file);
  if (!folder || !(await holds(folder, file).catch(() => false)))
    return null;
  await request((s) => s.put(folder, folderKey)).catch(() => undefined);
  return folder;
}

// What the browser said, as the end of a sentence.
export function reasonOf(error) {
  return (error && (error.message || error.name)) || String(error);
}

// The browser, not the disk, would not let the page write there: Save downloads instead.
function refusedByBrowser(error) {
  return error && ['NotAllowedError', 'SecurityError', 'NoModificationAllowedError'].includes(error.name);
}

async function writeWhole(handle, bytes) {
  const writable = await handle.createWritable();
  try {
    await writable.write(bytes);
    // The file takes the new bytes only here, all at once, as a compressed state is
    // replaced on the desktop.
    await writable.close();
  } catch (error) {
    await writable.abort().catch(() => undefined);
    throw error;
  }
}

// The one in-place Save. Reads the file again and hands those bytes, with what the page's
// controls hold at that moment (request.held(), called after every wait) and the backup
// choice, to the core's write path, which refuses as the desktop does (naming a field that
// changed on disk). Then writes NAME.bak into folder when asked (a backup that cannot be
// written stops the Save) and the file itself.
// Returns the core's answer; { browserRefused: error, answer } when the browser would not let the
// page write the file (the caller downloads answer.bytes instead, and edits on from them).
export async function saveInPlace(core, file, request, folder) {
  let bytes;
  try {
    bytes = new Uint8Array(await (await file.getFile()).arrayBuffer());
  } catch (error) {
    return { ok: false, message: core.readRefused(file.name, reasonOf(error)) };
  }
  const answer = core.saveState(file.name, bytes, { held: request.held(), backup: request.backup });
  if (!answer.ok || answer.nothing)
    return answer;
  if (request.backup && answer.backup) {
    try {
      if (!folder)
        throw new Error(t("the state's folder was not chosen"));
      await writeWhole(await folder.getFileHandle(core.backupName(file.name), { create: true }), answer.backup);
    } catch (error) {
      core.saveFailed(file.name, bytes);
      return { ok: false, message: core.backupRefused(file.name, reasonOf(error)) };
    }
  }
  try {
    await writeWhole(file, answer.bytes);
  } catch (error) {
    if (refusedByBrowser(error))
      return { ok: false, browserRefused: error, answer };
    core.saveFailed(file.name, bytes);
    return { ok: false, message: core.writeRefused(file.name, reasonOf(error)) };
  }
  return answer;
}
