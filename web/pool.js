// Many runs of one program side by side: as many workers as the browser
// reports processors, each taking the next run as soon as its last is over.
// Cancel stops what has not started; a run that has started ends as usual.
import { compiled, startWorker } from './runner.js';

// One run in `worker`: resolves to what it sends back (worker.js).
function runIn(worker, message) {
  return new Promise((resolve, reject) => {
    worker.onmessage = ({ data }) => resolve(data);
    worker.onerror = (event) => reject(new Error(event.message || 'the worker did not start'));
    worker.postMessage(message);
  });
}

// Runs `program` once per message of `messages` ({ files, folders }, see
// worker.js), with the environment's lines; `ended(index, result)` takes
// each run's result as it comes. Returns { done, cancel }: `done` resolves
// to the number of runs that ran once every lane is over, or rejects with
// why the program could not be loaded (`loading`) or run.
export function runAll(program, messages, environment, ended) {
  let next = 0;
  let cancelled = false;
  const lane = async (module) => {
    const worker = startWorker();
    try {
      while (!cancelled && next < messages.length) {
        const index = next;
        next += 1;
        ended(index, await runIn(worker, { module, ...messages[index], environment }));
      }
    } catch (error) {
      cancelled = true; // the other lanes start nothing more either
      throw error;
    } finally {
      worker.terminate();
    }
  };
  const done = (async () => {
    const module = await compiled(program).catch((error) => {
      throw Object.assign(error, { loading: true });
    });
    const lanes = Math.max(1, Math.min(messages.length, navigator.hardwareConcurrency || 1));
    await Promise.all(Array.from({ length: lanes }, () => lane(module)));
    return Math.min(next, messages.length);
  })();
  return {
    done,
    cancel() {
      cancelled = true;
    },
  };
}
