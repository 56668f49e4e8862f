// Many runs of one program side by side: as many workers as the browser
// reports processors, each handed the next run as soon as one of its own is
// over. Cancel hands out no more; a run already handed out ends as usual.
import { compiled, startWorker } from './runner.js';

// The runs a worker holds at once: while one runs, the next one's files are
// read, which takes about as long as a short run.
const depth = 2;

// Runs `program` once per message of `messages` ({ files, folders }, see
// worker.js), with the environment's lines; `ended(index, result)` takes
// each run's result as it comes. Returns { done, cancel }: `done` resolves
// to the number of runs that ran once every worker is done, or rejects with
// why the program could not be loaded (`loading`) or run.
export function runAll(program, messages, environment, ended) {
  let next = 0;
  let cancelled = false;
  // One worker's share: resolves once it holds no run and is handed none.
  const lane = (module) => new Promise((resolve, reject) => {
    const worker = startWorker();
    let held = 0;
    const handOut = () => {
      for (; held < depth && !cancelled && next < messages.length; held += 1, next += 1) {
        worker.postMessage({ module, ...messages[next], environment, id: next });
      }
      if (!held) {
        worker.terminate();
        resolve();
      }
    };
    worker.onmessage = ({ data }) => {
      held -= 1;
      ended(data.id, data);
      handOut();
    };
    worker.onerror = (event) => {
      cancelled = true; // the other workers are handed nothing more either
      worker.terminate();
      reject(new Error(event.message || 'the worker did not start'));
    };
    handOut();
  });
  const done = (async () => {
    const module = await compiled(program).catch((error) => {
      throw Object.assign(error, { loading: true });
    });
    const lanes = Math.max(1, Math.min(messages.length, navigator.hardwareConcurrency || 1));
    await Promise.all(Array.from({ length: lanes }, () => lane(module)));
    return next;
  })();
  return {
    done,
    cancel() {
      cancelled = true;
    },
  };
}
