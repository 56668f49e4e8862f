// Many runs of one program side by side: as many workers as the browser
// reports processors, each handed the next run as soon as one of its own is
// over. Cancel hands out no more; a run already handed out ends as usual.
import { compiled, startWorker } from './runner.js';

// The runs a worker holds at once: while one runs, the next one's files are
// read, which takes about as long as a short run.
const depth = 2;
// The runs a worker is handed before another takes its place. Each run's
// instance reserves gigabytes of address space for its memory, which a
// worker's collector, with so little else to collect, gives back too late:
// thousands of runs in a few workers would run out of it. Ending a worker
// gives it all back at once.
const runsPerWorker = 100;
// The most workers at once, whatever the processors: each holds a memory
// while it runs, and a page has room for about a hundred (see worker.js).
const laneLimit = 32;

// Runs `program` once per message of `messages` ({ files, folders }, see
// worker.js), with the environment's lines; `ended(index, result)` takes
// each run's result as it comes. Returns { done, cancel }: `done` resolves
// to the number of runs that ran once every worker is done, or rejects with
// why the program could not be loaded (`loading`) or run.
export function runAll(program, messages, environment, ended) {
  let next = 0;
  let cancelled = false;
  // One processor's share of the runs, in a worker at a time: resolves
  // once it holds no run and is handed none.
  const lane = (module) => new Promise((resolve, reject) => {
    let held = 0; // runs handed out and not over, in this lane's workers
    let current = null; // the worker the lane's next runs go to
    const handOut = () => {
      while (current.held < depth && !cancelled && next < messages.length) {
        if (current.given === runsPerWorker) {
          if (!current.held) current.terminate(); // or once its last run is over
          current = hire();
        }
        current.postMessage({ module, ...messages[next], environment, id: next });
        current.held += 1;
        current.given += 1;
        held += 1;
        next += 1;
      }
      if (!held) {
        current.terminate();
        resolve();
      }
    };
    const hire = () => {
      const worker = Object.assign(startWorker(), { held: 0, given: 0 });
      worker.onmessage = ({ data }) => {
        worker.held -= 1;
        held -= 1;
        if (worker !== current && !worker.held) worker.terminate();
        ended(data.id, data);
        handOut();
      };
      worker.onerror = (event) => {
        cancelled = true; // the other lanes are handed nothing more either
        worker.terminate();
        reject(new Error(event.message || 'the worker did not start'));
      };
      return worker;
    };
    current = hire();
    handOut();
  });
  const done = (async () => {
    const module = await compiled(program).catch((error) => {
      throw Object.assign(error, { loading: true });
    });
    const lanes = Math.max(1, Math.min(messages.length, navigator.hardwareConcurrency || 1, laneLimit));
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
