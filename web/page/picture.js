// The picture of the screen kept with the state shown, above its values and beside the State
// chooser: drawn from the core's RGB, or, where the emulator keeps it beside the state
// (RetroArch's Game.state.png, OpenEmu's ScreenShot), from that file where the player handed
// it over with the state. No picture, no box.

import { t } from './i18n.js';

const $ = (id) => document.getElementById(id);

// A state's screen is 512 x 478 at the most: a picture file larger than this is not one.
const largest = 1024;

// The size a PNG says in its header, read before the browser decodes any of it.
async function pngSize(file) {
  const head = new Uint8Array(await file.slice(0, 24).arrayBuffer());
  const signature = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];
  if (head.length < 24 || signature.some((b, i) => head[i] !== b)) return null;
  const view = new DataView(head.buffer);
  return { width: view.getUint32(16), height: view.getUint32(20) };
}

async function drawnFrom(file, canvas) {
  try {
    const size = await pngSize(file);
    if (!size || !size.width || !size.height || size.width > largest || size.height > largest) return false;
    const bitmap = await createImageBitmap(file);
    canvas.width = bitmap.width;
    canvas.height = bitmap.height;
    canvas.getContext('2d').drawImage(bitmap, 0, 0);
    bitmap.close();
    return true;
  } catch {
    // Cut short, empty or not an image: as RetroArch leaves it without a video picture.
    return false;
  }
}

function drawnRgb(picture, canvas) {
  canvas.width = picture.width;
  canvas.height = picture.height;
  const image = new ImageData(picture.width, picture.height);
  for (let from = 0, to = 0; from < picture.rgb.length; from += 3, to += 4) {
    image.data[to] = picture.rgb[from];
    image.data[to + 1] = picture.rgb[from + 1];
    image.data[to + 2] = picture.rgb[from + 2];
    image.data[to + 3] = 255;
  }
  canvas.getContext('2d').putImageData(image, 0, 0);
  return true;
}

// Shows the picture of the state shown of the open file (none: hides the box).
export async function showPicture(core, current) {
  const canvas = $('screen');
  let drawn = false;
  if (current) {
    const stored = core.picture(current.chosen || '');
    if (stored) drawn = drawnRgb(stored, canvas);
    else if (current.beside && current.beside.name === core.pictureBeside(!!current.fromFolder))
      drawn = await drawnFrom(current.beside, canvas);
  }
  if (drawn) {
    const named = current.chosen ? `${current.name}, ${current.chosen}` : current.name;
    canvas.setAttribute('aria-label', t('The screen saved with {state}', { state: named }));
  }
  $('picture').hidden = !drawn;
}

// Of the files handed over together, the state and the picture beside it: a file named as
// another with ".png" after it is that one's RetroArch picture.
export function pairOf(files) {
  for (const file of files) {
    const beside = files.find((other) => other !== file && other.name === `${file.name}.png`);
    if (beside) return { state: file, beside };
  }
  return { state: files[0], beside: null };
}
