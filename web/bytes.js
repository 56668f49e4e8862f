// How the page shows bytes: as text whose control bytes show by name, as
// hexadecimal, and as a size.

const controlNames = ('NUL SOH STX ETX EOT ENQ ACK BEL BS HT LF VT FF CR SO SI '
  + 'DLE DC1 DC2 DC3 DC4 NAK SYN ETB CAN EM SUB ESC FS GS RS US').split(' ');

// Each byte as the character of its number (Latin-1), in chunks: one call
// for thousands of bytes, where a loop over them took milliseconds before
// the browser compiled it.
export function latin1(bytes) {
  let text = '';
  for (let at = 0; at < bytes.length; at += 8192) text += String.fromCharCode.apply(null, bytes.subarray(at, at + 8192));
  return text;
}

const controls = /[\x00-\x1f\x7f]/g;

// `bytes` as text, in a fragment to put in an element: each byte one
// character (Latin-1, though the programs write only ASCII), a control byte
// as its name in a box of its own (CR, LF), with a line break after each LF.
export function visibleText(bytes) {
  const fragment = document.createDocumentFragment();
  const text = latin1(bytes);
  let from = 0;
  let lineBreak = '';
  for (const { index } of text.matchAll(controls)) {
    const byte = bytes[index];
    const name = document.createElement('span');
    name.className = 'control';
    name.textContent = controlNames[byte] ?? 'DEL';
    fragment.append(lineBreak + text.slice(from, index), name);
    lineBreak = byte === 0x0a ? '\n' : '';
    from = index + 1;
  }
  fragment.append(lineBreak + text.slice(from));
  fragment.normalize(); // no empty text nodes
  return fragment;
}

// Each byte's two hexadecimal digits, made once: looking them up takes
// half the time of formatting fibbig's 6848 bytes one by one.
const pairs = Array.from({ length: 256 }, (_, byte) => byte.toString(16).toUpperCase().padStart(2, '0'));

// Two hexadecimal digits a byte, separated by single spaces.
export function hexadecimal(bytes) {
  return Array.from(bytes, (byte) => pairs[byte]).join(' ');
}

// A file's size in words; null bytes are a file not created.
export const size = (bytes) => (!bytes ? 'not created' : bytes.length === 0 ? 'empty (0 bytes)'
  : bytes.length === 1 ? '1 byte' : `${bytes.length} bytes`);

// The first `count` bytes as text, in a <code> on one line (the line break
// after each LF box would only be a space), with … when there are more.
export function firstBytes(bytes, count = 24) {
  const first = document.createElement('code');
  first.append(visibleText(bytes.subarray(0, count)), bytes.length > count ? '…' : '');
  for (const node of first.childNodes) if (node.nodeType === Node.TEXT_NODE) node.data = node.data.replace(/\n/g, '');
  return first;
}
