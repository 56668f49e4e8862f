// The web page in a real browser: Debian's chromium, headless, driven by
// playwright-core, on the site in WEB_SITE_DIR served from localhost. Each
// case opens a fresh page, fills the form through its labels and runs from
// the keyboard, as a user could. What a run shows is compared with what the
// native Linux programs in NATIVE_PROGRAMS_DIR give for the same input.txt
// and environment; the other cases expect the bytes those programs give
// (README.md, docs/triarea.md). A screenshot of a triarea run goes to
// WEB_TEST_DIR, for a person to look at.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdir, mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { chromium } from 'playwright-core';
import { serve } from './server.mjs';

const siteDir = process.env.WEB_SITE_DIR;
const sourceDir = process.env.PROJECT_SOURCE_DIR;
const shotDir = process.env.WEB_TEST_DIR;
const nativeDir = process.env.NATIVE_PROGRAMS_DIR;
const chromiumPath = process.env.CHROMIUM ?? '/usr/bin/chromium';
// Nothing of the browser's own that would call out; as root it runs only
// without its sandbox. (playwright-core adds --headless.)
const chromiumFlags = ['--no-sandbox', '--disable-gpu', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--no-first-run', '--disable-quic'];

let server;
let profile; // the browser's --user-data-dir, new for this test
let context;
const requested = []; // every URL a page or its worker asked for

before(async () => {
  assert.ok(siteDir && sourceDir && shotDir && nativeDir,
    'WEB_SITE_DIR, PROJECT_SOURCE_DIR, WEB_TEST_DIR and NATIVE_PROGRAMS_DIR are set');
  server = await serve(siteDir);
  profile = await mkdtemp(join(tmpdir(), 'web-test-profile-'));
  context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath,
    headless: true,
    args: chromiumFlags,
  });
  context.on('request', (request) => requested.push(request.url()));
  // Should the page ask for anything elsewhere, the test records it (last
  // case below) but lets nothing through.
  await context.route((url) => url.origin !== server.origin, (route) => route.abort());
});

after(async () => {
  await context?.close();
  server?.close();
  if (profile) await rm(profile, { recursive: true, force: true });
});

// A fresh page at the site, with `fragment` after its #; a console error or
// an uncaught exception in it fails the case that opened it.
async function open(t, fragment = '') {
  const page = await context.newPage();
  const problems = [];
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(message.text());
  });
  page.on('pageerror', (error) => problems.push(error.message));
  t.after(async () => {
    await page.close();
    assert.deepEqual(problems, []);
  });
  await page.goto(`${server.origin}/${fragment && `#${fragment}`}`);
  return page;
}

// Fills in the fields given; the others keep their values.
async function fill(page, { program, input, lineEnds, exists, environment }) {
  if (program !== undefined) await page.getByLabel('Program').selectOption(program);
  if (input !== undefined) await page.getByLabel('input.txt', { exact: true }).fill(input);
  if (lineEnds !== undefined) await page.getByLabel('Line ends').selectOption({ label: lineEnds });
  if (exists !== undefined) await page.getByLabel('input.txt exists').setChecked(exists);
  if (environment !== undefined) await page.getByLabel('Environment').fill(environment);
}

// Presses Run from the keyboard and waits until the run is over.
async function run(page) {
  await page.getByRole('button', { name: 'Run' }).focus();
  await page.keyboard.press('Enter');
  await page.waitForSelector('#results[aria-busy="false"]', { state: 'attached' });
}

// The results as the page shows them; in the text of bytes, a control
// byte's name as <NAME>.
async function results(page) {
  const text = (label) => page.getByLabel(label, { exact: true }).textContent();
  const bytes = (label) => page.getByLabel(label, { exact: true }).evaluate((element) =>
    Array.from(element.childNodes, (node) => (node.nodeType === Node.TEXT_NODE ? node.data
      : `<${node.textContent}>`)).join(''));
  const digits = page.getByLabel('Digits');
  return {
    message: await page.locator('#message').textContent(),
    status: await text('Exit status'),
    report: await bytes('Report'),
    output: await bytes('output.txt'),
    hex: await text('output.txt in hexadecimal'),
    digits: (await digits.isVisible()) ? await digits.textContent() : null,
    download: await page.getByRole('link', { name: 'Download output.txt' }).isVisible(),
    triangle: await page.getByRole('figure').isVisible(),
  };
}

// What the page shows for bytes: as text, with the control bytes named...
const controls = { '\0': '<NUL>', '\r': '<CR>', '\n': '<LF>\n' };
const visible = (text) => text.replace(/[\0\r\n]/g, (control) => controls[control]);
// ...and in hexadecimal.
const hex = (text) => Array.from(Buffer.from(text, 'latin1'),
  (byte) => byte.toString(16).toUpperCase().padStart(2, '0')).join(' ');

// A successful run: status 0, no report, output.txt to download; the digits
// for the two Fibonacci programs, the triangle for triarea.
const success = (program, output, digits = null) => ({
  message: '',
  status: '0',
  report: '',
  output: visible(output),
  hex: hex(output),
  digits,
  download: true,
  triangle: program === 'triarea',
});

// What the native Linux program gives in a directory of its own, for
// input.txt's bytes (null: no input.txt) and the environment's NAME=VALUE
// lines: the exit status, the report, and output.txt (null: not created).
async function native(program, input, environment) {
  const dir = await mkdtemp(join(tmpdir(), 'web-test-native-'));
  try {
    if (input !== null) await writeFile(join(dir, 'input.txt'), input, 'latin1');
    const env = Object.fromEntries(environment.split('\n').filter((line) => line !== '')
      .map((line) => line.split(/=(.*)/s, 2)));
    const run = spawnSync(join(nativeDir, program), { cwd: dir, env, encoding: 'latin1' });
    assert.equal(run.signal, null, `${program} ended by a signal`);
    const output = await readFile(join(dir, 'output.txt'), 'latin1').catch((error) => {
      if (error.code === 'ENOENT') return null;
      throw error;
    });
    return { status: run.status, report: run.stdout, output };
  } finally {
    await rm(dir, { recursive: true, force: true });
  }
}

// The page's results for a native run: the digits for the two Fibonacci
// programs and the triangle for triarea when they succeed.
const shown = (program, { status, report, output }) => ({
  message: '',
  status: String(status),
  report: visible(report),
  output: visible(output ?? ''),
  hex: output === null ? 'not created' : hex(output),
  digits: status === 0 && program.startsWith('fib') ? String(output.replace(/[^0-9]/g, '').length) : null,
  download: output !== null,
  triangle: status === 0 && program === 'triarea',
});

test('the page gives what the native programs give, running them in a worker', async (t) => {
  // Each row: the program, input.txt as typed (null: no input.txt), then the
  // line ends and the environment where they are not the defaults.
  const example = (await readFile(join(sourceDir, 'examples/threen/input.txt'), 'latin1')).replace(/\r\n/g, '\n');
  const cases = [
    ['threen', example],
    ['fibbig', '100\n'],
    ['fibbig', '32767\n'],
    ['fibsmall', '500\n'],
    ['fibsmall', '32767\n'],
    ['triarea', '0 0 3 0 0 4\n'],
    ['triarea', '0 0 3 0 0 4\n', 'CR LF', '87=N'],
    ['triarea', '0 0 46340 0 0 46340'],
    ['threen', '7\n8\n', 'CR LF'],
    ['threen', '7\n8\n', 'LF'],
    ['threen', 'x'],
    ['fibbig', 'x'],
    ['triarea', 'x'],
    ['threen', null],
    ['fibsmall', null],
    ['triarea', null],
  ];
  for (const [program, input, lineEnds = 'CR LF', environment = ''] of cases) {
    const file = input === null ? 'without input.txt' : `${JSON.stringify(input)}, ${lineEnds}`;
    await t.test(`${program} ${file}${environment && `, ${environment}`}`, async (t) => {
      const bytes = input === null ? null : input.replace(/\n/g, lineEnds === 'CR LF' ? '\r\n' : '\n');
      const page = await open(t);
      const workers = [];
      page.on('worker', (worker) => workers.push(worker.url()));
      await fill(page, { program, environment, ...(input === null ? { exists: false } : { input, lineEnds }) });
      if (bytes !== null) assert.equal(await page.getByLabel('input.txt in hexadecimal').textContent(), hex(bytes));
      await run(page);
      assert.deepEqual(await results(page), shown(program, await native(program, bytes, environment)));
      assert.deepEqual(workers, [`${server.origin}/worker.js`]);
    });
  }
});

test('a link with the state in its fragment opens ready to run', async (t) => {
  const first = await open(t);
  const state = { program: 'triarea', input: '1 1 4 1\n1 5\n', lineEnds: 'LF', environment: '87=N' };
  await fill(first, state);
  const link = await first.evaluate(() => location.href);
  assert.match(link, /#.*program=triarea/);

  const page = await open(t, new URL(link).hash.slice(1));
  assert.deepEqual({
    program: await page.getByLabel('Program').inputValue(),
    input: await page.getByLabel('input.txt', { exact: true }).inputValue(),
    lineEnds: await page.getByLabel('Line ends').evaluate((select) => select.selectedOptions[0].label),
    environment: await page.getByLabel('Environment').inputValue(),
  }, state);
  assert.equal(await page.getByLabel('input.txt in hexadecimal').textContent(),
    hex('1 1 4 1\n1 5\n'));
  await run(page);
  assert.deepEqual(await results(page), success('triarea', '6.000\r\n'));
});

test('an input.txt over 1 MB is refused with a message, and not run', async (t) => {
  const limit = 1024 * 1024;
  for (const size of [limit, limit + 1]) {
    await t.test(`${size} bytes`, async (t) => {
      const page = await open(t);
      const workers = [];
      page.on('worker', (worker) => workers.push(worker.url()));
      // Digits and nothing else: threen reads its first 32 as a number too large.
      await fill(page, { program: 'threen', input: '1'.repeat(size) });
      await run(page);
      const { message, status } = await results(page);
      if (size > limit) {
        assert.deepEqual({ message, status, workers }, {
          message: `input.txt is ${size} bytes, over the limit of 1 MB (${limit} bytes): not run.`,
          status: '',
          workers: [],
        });
      } else {
        assert.deepEqual({ message, status }, { message: '', status: '106' });
      }
    });
  }
});

test('a new run clears the results of the last one at once', async (t) => {
  const page = await open(t);
  await fill(page, { program: 'triarea', input: '0 0 3 0 0 4' });
  await run(page);
  assert.equal((await results(page)).status, '0');
  // fibbig's module is held back until the cleared results have been seen.
  let release;
  const held = new Promise((resolve) => {
    release = resolve;
  });
  await page.route('**/fibbig.wasm', async (route) => {
    await held;
    await route.continue();
  });
  await fill(page, { program: 'fibbig', input: '10' });
  await page.getByRole('button', { name: 'Run' }).press('Enter');
  assert.deepEqual(await results(page), {
    message: 'Running fibbig…',
    status: '',
    report: '',
    output: '',
    hex: '',
    digits: null,
    download: false,
    triangle: false,
  });
  release();
  await page.waitForSelector('#results[aria-busy="false"]', { state: 'attached' });
  assert.deepEqual(await results(page), success('fibbig', '55', '2'));
});

test('triarea draws its triangle, scaled to fit, from the numbers as it read them', async (t) => {
  const page = await open(t);
  // $hex and signs, as the programs read them: (10, -2), (3, 0), (0, 16).
  await fill(page, { program: 'triarea', input: '$A -2\n+3 0\n0 $10' });
  await run(page);
  const figure = page.getByRole('figure');
  assert.equal(await figure.getByRole('img').getAttribute('aria-label'),
    'The triangle (10, -2), (3, 0), (0, 16), area 53.000');
  assert.deepEqual(await figure.locator('text').allTextContents(), ['(10, -2)', '(3, 0)', '(0, 16)']);
  assert.equal(await figure.locator('figcaption').textContent(), 'Area 53.000');
  // The corners in the drawing's own units: inside it, the larger extent
  // (here the height) filling most of it, and y upwards.
  const { corners, box } = await figure.locator('svg').evaluate((svg) => ({
    corners: Array.from(svg.querySelector('polygon').getAttribute('points').split(' '),
      (point) => point.split(',').map(Number)),
    box: { width: svg.viewBox.baseVal.width, height: svg.viewBox.baseVal.height },
  }));
  const ys = corners.map(([, y]) => y);
  assert.ok(corners.every(([x, y]) => x >= 0 && x <= box.width && y >= 0 && y <= box.height));
  assert.ok(Math.max(...ys) - Math.min(...ys) > 0.7 * box.height);
  assert.ok(ys[2] < ys[1] && ys[1] < ys[0], 'higher corners are drawn higher');
  await mkdir(shotDir, { recursive: true });
  await page.screenshot({ path: join(shotDir, 'triarea.png'), fullPage: true });
});

test('the numbers for the drawing are read by the programs\' rules', async (t) => {
  const page = await open(t);
  const cases = [
    ['plain decimal', '1 2 3', [1, 2, 3, 0]],
    ['signs', '+7 -7 -0 +0', [7, -7, 0, 0]],
    ['hexadecimal', '$ff $FF -$1 $FFFFFFFF', [255, 255, -1, -1]],
    ['hexadecimal, leading zeros', '$000000000000001 -$80000000 0 0', [1, -2147483648, 0, 0]],
    ['the 32-bit range', '2147483647 -2147483648 0 0', [2147483647, -2147483648, 0, 0]],
    ['separators are bytes up to 20h', '1\t2\r\n3\x004', [1, 2, 3, 4]],
    ['1Ah ends the input', '1 2\x1a 3 4', [1, 2, 0, 0]],
    ['a token holds 32 bytes at most', `${'0'.repeat(31)}56 7`, [5, 6, 7, 0]],
    ['too large', '2147483648', null],
    ['too large in hexadecimal', '$100000000', null],
    ['not a number', '1 2 x', null],
    ['a sign alone', '-', null],
    ['$ alone', '$', null],
  ];
  const read = await page.evaluate(async (inputs) => {
    const { readLongs } = await import('./numbers.js');
    return inputs.map((input) => readLongs(Uint8Array.from(input, (c) => c.charCodeAt(0)), 4));
  }, cases.map(([, input]) => input));
  assert.deepEqual(read, cases.map(([, , numbers]) => numbers));
});

test('the download link gives output.txt\'s bytes', async (t) => {
  const page = await open(t);
  await fill(page, { program: 'triarea', input: '0 0 3 0 0 4' });
  await run(page);
  const [download] = await Promise.all([
    page.waitForEvent('download'),
    page.getByRole('link', { name: 'Download output.txt' }).click(),
  ]);
  assert.equal(download.suggestedFilename(), 'output.txt');
  assert.equal((await readFile(await download.path())).toString('latin1'), '6.000\r\n');
});

// WebAssembly modules of a few bytes that use the WASI layer as the programs
// could not: served in place of threen.wasm.
function module(imports, code) {
  const leb = (n) => (n < 0x80 ? [n] : [0x80 | (n & 0x7f), ...leb(n >> 7)]);
  const vector = (items) => [...leb(items.length), ...items.flat()];
  const name = (text) => vector([...Buffer.from(text)]);
  const section = (id, items) => {
    const body = vector(items);
    return [id, ...leb(body.length), ...body];
  };
  const i32s = (count) => vector(Array(count).fill(0x7f));
  return Buffer.from([
    0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00,
    // Type 0 is _start's, () -> (); each import has one of its own.
    ...section(1, [[0x60, 0, 0], ...imports.map(([, params, results]) => [0x60, ...i32s(params),
      ...i32s(results)])]),
    ...section(2, imports.map(([call], i) => [...name('wasi_snapshot_preview1'), ...name(call), 0, i + 1])),
    ...section(3, [[0]]),
    ...section(5, [[0x00, 1]]),
    ...section(7, [[...name('memory'), 0x02, 0], [...name('_start'), 0x00, imports.length]]),
    ...section(10, [vector([0, ...code, 0x0b])]),
  ]);
}
const op = {
  const: (n) => [0x41, ...(n < 0x40 ? [n] : [0x80 | (n & 0x7f), n >> 7])],
  call: (index) => [0x10, index],
  drop: [0x1a],
  load: [0x28, 2, 0],
  store: [0x36, 2, 0],
  unreachable: [0x00],
};

test('the WASI layer: a trap fails, a call it lacks answers ENOSYS, the environment arrives', async (t) => {
  // Writes its environment block (NAME=VALUE and NUL each) to standard output.
  const printEnvironment = module([['environ_sizes_get', 2, 1], ['environ_get', 2, 1], ['fd_write', 4, 1]], [
    ...op.const(0), ...op.const(4), ...op.call(0), ...op.drop,
    ...op.const(16), ...op.const(256), ...op.call(1), ...op.drop,
    ...op.const(8), ...op.const(256), ...op.store,
    ...op.const(12), ...op.const(4), ...op.load, ...op.store,
    ...op.const(1), ...op.const(8), ...op.const(1), ...op.const(0), ...op.call(2), ...op.drop,
  ]);
  // Exits with what random_get, a call the layer lacks, answers.
  const exitWithRandomGet = module([['random_get', 2, 1], ['proc_exit', 1, 0]],
    [...op.const(0), ...op.const(0), ...op.call(0), ...op.call(1)]);
  const cases = [
    ['a trap', module([], op.unreachable), '', {
      message: 'threen crashed: RuntimeError: unreachable. It ended without an exit status.', status: '',
    }],
    ['an unprovided call', exitWithRandomGet, '', { message: '', status: '52' }],
    ['the environment', printEnvironment, 'A=1\n87=N', {
      message: '', status: '0', report: visible('A=1\0' + '87=N\0'),
    }],
  ];
  for (const [name, wasm, environment, expected] of cases) {
    await t.test(name, async (t) => {
      const page = await open(t);
      const warnings = [];
      page.on('console', (message) => {
        if (message.type() === 'warning') warnings.push(message.text());
      });
      await page.route('**/threen.wasm', (route) => route.fulfill({ body: wasm }));
      await fill(page, { environment });
      await run(page);
      const shown = await results(page);
      assert.deepEqual(Object.fromEntries(Object.keys(expected).map((key) => [key, shown[key]])), expected);
      assert.deepEqual(warnings, name === 'an unprovided call'
        ? ['WASI call random_get is not provided here: it answers ENOSYS'] : []);
    });
  }
});

test('no request leaves localhost', () => {
  assert.ok(requested.some((url) => url.endsWith('/worker.js')), 'the workers\' requests are recorded too');
  const elsewhere = requested.filter((url) => !url.startsWith(`${server.origin}/`) && !url.startsWith('blob:'));
  assert.deepEqual(elsewhere, []);
});
