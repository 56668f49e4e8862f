// The form in the URL's fragment, so that a link opens the page with the
// same form: URL search parameters, with input.txt deflated and in
// base64url, which keeps 1 MB of non-ASCII text, or of any bytes that
// pack, to a link browsers keep.
import { programs } from './programs.js';

export const inputLimit = 1024 * 1024; // the largest input.txt a run or a link takes, in bytes
export const linkLimit = 1000000; // the longest fragment written, in characters: browsers drop longer URLs
const programNames = programs.map(({ name }) => name);
const lineEnds = ['crlf', 'lf'];

// The stream's bytes, or an error once they pass `limit`.
async function collect(stream, limit = Infinity) {
  const reader = stream.getReader();
  const chunks = [];
  let length = 0;
  for (let part = await reader.read(); !part.done; part = await reader.read()) {
    length += part.value.length;
    if (length > limit) {
      reader.cancel();
      throw new Error(`over ${limit} bytes`);
    }
    chunks.push(part.value);
  }
  const bytes = new Uint8Array(length);
  chunks.reduce((offset, chunk) => (bytes.set(chunk, offset), offset + chunk.length), 0);
  return bytes;
}

const deflate = (bytes) => collect(new Blob([bytes]).stream().pipeThrough(new CompressionStream('deflate-raw')));
// Never more than a run takes, whatever a link claims.
const inflate = (bytes) => collect(new Blob([bytes]).stream().pipeThrough(new DecompressionStream('deflate-raw')),
  inputLimit);

function toBase64url(bytes) {
  let binary = '';
  for (let i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

const fromBase64url = (text) => Uint8Array.from(atob(text.replace(/-/g, '+').replace(/_/g, '/')),
  (char) => char.charCodeAt(0));

// The fragment for a form `state` (see page.js), and whether input.txt had
// to be left out of it: over 1 MB, or too long a link even packed.
export async function toFragment({ program, text, ends, exists, environment, file }) {
  const params = new URLSearchParams({ program, ends });
  if (environment) params.set('env', environment);
  if (!exists) params.set('exists', 'no');
  const bytes = file ? file.bytes : new TextEncoder().encode(text);
  const packed = bytes.length <= inputLimit ? await deflate(bytes) : null;
  if (packed && (packed.length * 4) / 3 < linkLimit) {
    const full = new URLSearchParams(params);
    if (file) full.set('name', file.name);
    full.set(file ? 'file' : 'text', toBase64url(packed));
    if (full.toString().length <= linkLimit) return { fragment: full.toString(), complete: true };
  }
  params.set('large', 'yes');
  return { fragment: params.toString(), complete: false };
}

// The form a fragment holds, each part missing the page's default (the
// text null: the program's example); an error for one that is not valid.
// `input` is plain text, as in links written by hand.
export async function fromFragment(fragment) {
  const params = new URLSearchParams(fragment);
  const state = {
    program: params.get('program') ?? programNames[0],
    text: params.get('input'),
    ends: params.get('ends') ?? lineEnds[0],
    exists: params.get('exists') !== 'no',
    environment: params.get('env') ?? '',
    file: null,
    large: params.get('large') === 'yes',
  };
  if (!programNames.includes(state.program) || !lineEnds.includes(state.ends)) throw new Error('no such form');
  if (params.has('file')) {
    state.file = { name: params.get('name') ?? 'the link', bytes: await inflate(fromBase64url(params.get('file'))) };
  } else if (params.has('text')) {
    state.text = new TextDecoder().decode(await inflate(fromBase64url(params.get('text'))));
  }
  return state;
}
