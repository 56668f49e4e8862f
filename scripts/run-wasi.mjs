// Runs a program built for WASI (build/wasi/bin/*.wasm) under node's WASI, as
// a user runs the native one: the current directory is the only one granted
// (as "."), the standard streams are node's, and node ends with the program's
// exit status. Arguments: NAME=VALUE... (the program's whole environment),
// then the .wasm file. Start it through scripts/run-wasi, which gives node the
// flags it needs.
import { readFileSync } from 'node:fs';
import { WASI } from 'node:wasi';

const args = process.argv.slice(2);
const program = args.pop();
if (!program) {
  console.error('usage: scripts/run-wasi [NAME=VALUE...] PROGRAM.wasm');
  process.exit(2);
}
const env = Object.fromEntries(args.map((entry) => {
  const equals = entry.indexOf('=');
  return [entry.slice(0, equals), entry.slice(equals + 1)];
}));
const wasi = new WASI({ version: 'preview1', args: [program], env, preopens: { '.': '.' }, returnOnExit: true });
const module = await WebAssembly.compile(readFileSync(program));
const instance = await WebAssembly.instantiate(module, wasi.getImportObject());
process.exitCode = wasi.start(instance);
