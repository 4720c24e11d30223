// Showing a state: from the file handed over (the file box, "Open a state…", a drop) to its
// values in the form, through the core's edit session.

const $ = (id) => document.getElementById(id);

export function say(text, done = false) {
  $('message').textContent = text || '';
  $('message').classList.toggle('done', done);
}

// Opens the file and shows it; the open file (its name, bytes, handle and emulator), or null
// when the core refused it.
export async function openFile(core, layout, form, file, handle) {
  performance.mark('velkarn-open-start');
  const bytes = new Uint8Array(await file.arrayBuffer());
  const answer = core.openState(file.name, bytes);
  say('');
  $('where').textContent = '';
  if (!answer.ok) {
    $('editor').hidden = true;
    $('actions').hidden = true;
    $('status').textContent = answer.name;
    say(answer.message);
    performance.measure('velkarn-open', 'velkarn-open-start');
    return null;
  }
  form.reset();
  form.show(answer.show);
  $('busyNote').textContent = layout.busyWarning;
  $('busyNote').hidden = !answer.busy;
  $('backup').checked = false;
  $('backupBox').hidden = !handle;
  $('status').textContent = `${answer.name}: ${answer.kind}`;
  $('editor').hidden = false;
  $('actions').hidden = false;
  performance.measure('velkarn-open', 'velkarn-open-start');
  return { name: answer.name, bytes, handle, emulator: answer.emulator };
}
