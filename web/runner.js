// Runs the programs, each run in a worker: a module compiled once per
// program and a worker started before its run, both while the page is idle,
// so that Run has only the program's own work left to wait for.

// A worker from a blob: URL takes the page's Content-Security-Policy (one
// from worker.js itself would have none, a <meta> reaching no further than
// the page): it cannot fetch from elsewhere nor evaluate text as code.
const workerUrl = URL.createObjectURL(new Blob([`import ${JSON.stringify(new URL('worker.js', import.meta.url).href)};`],
  { type: 'text/javascript' }));
const modules = new Map(); // program -> its compiled module, once fetched
let spare = null; // a started worker waiting for a run
let busy = null; // the worker of the run going on
let latest = 0; // the number of the latest run: only its results come

const whenIdle = (work) => (self.requestIdleCallback ? requestIdleCallback(work, { timeout: 500 }) : setTimeout(work, 50));

// The environment's NAME=VALUE lines of a form's text, empty ones left out.
export const environmentLines = (text) => text.split(/\r?\n/).filter((line) => line !== '');

// The compiled module of `program`, fetched and compiled once.
export function compiled(program) {
  if (!modules.has(program)) {
    // WebAssembly.compile takes the bytes whatever type the server gives them.
    const module = fetch(`${program}.wasm`).then((response) => {
      if (!response.ok) throw new Error(`${response.status} ${response.statusText}`);
      return response.arrayBuffer();
    }).then((bytes) => WebAssembly.compile(bytes));
    module.catch(() => modules.delete(program)); // a later run tries again
    modules.set(program, module);
  }
  return modules.get(program);
}

// A worker started for runs; one that could not start ends itself.
export function startWorker() {
  const worker = new Worker(workerUrl, { type: 'module' });
  worker.onerror = () => { // one that could not start is no spare: the run starts another
    worker.terminate();
    if (spare === worker) spare = null;
  };
  return worker;
}

// Compiles `program` and starts a worker for its run, while nothing else is
// going on.
export function prepare(program) {
  whenIdle(() => {
    compiled(program).catch(() => {}); // its run says why, should it fail
    spare ??= startWorker();
  });
}

// Ends the run going on, if any: its results never come.
export function stop() {
  latest += 1;
  busy?.terminate();
  busy = null;
}

// Runs `program` on input.txt's bytes (null: none) and the environment's
// lines: resolves to what the worker sends (worker.js), rejects with why
// the program could not be loaded (`loading`) or run; neither, once a later
// run has begun.
export async function run(program, input, environment) {
  stop();
  const number = latest;
  const module = await compiled(program).catch((error) => {
    if (number === latest) throw Object.assign(error, { loading: true });
  });
  if (number !== latest) return new Promise(() => {});
  const worker = spare ?? startWorker();
  spare = null;
  busy = worker;
  return new Promise((resolve, reject) => {
    worker.onmessage = ({ data }) => {
      if (number !== latest) return;
      // The run is over and its instance gone: the worker can take the next.
      busy = null;
      if (spare) worker.terminate();
      else spare = worker;
      resolve(data);
    };
    worker.onerror = (event) => {
      worker.terminate();
      if (number !== latest) return;
      busy = null;
      reject(new Error(event.message || 'the worker did not start'));
    };
    worker.postMessage({ module, files: input ? { 'input.txt': input } : {}, environment });
  });
}
