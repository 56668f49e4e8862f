// The web page in a real browser: Debian's chromium, headless, driven by
// playwright-core, on the site in WEB_SITE_DIR served from localhost. Each
// case opens a fresh page, fills the form through its labels and runs from
// the keyboard, as a user could. What a run shows is compared with what the
// native Linux programs in NATIVE_PROGRAMS_DIR give for the same input.txt
// and environment; the other cases expect the bytes those programs give
// (README.md, docs/triarea.md). Screenshots go to WEB_TEST_DIR, for a person
// to look at.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { cp, copyFile, mkdir, mkdtemp, readdir, readFile, rm, writeFile } from 'node:fs/promises';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { dirname, join, relative } from 'node:path';
import { pathToFileURL } from 'node:url';
import { after, before, test } from 'node:test';
import { deflateRawSync } from 'node:zlib';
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
const limit = 1024 * 1024; // the largest input.txt the page runs
// The site's programs (its programs.js), each with the input.txt the form
// holds for it first.
const { programs: sitePrograms } = siteDir
  ? await import(pathToFileURL(join(siteDir, 'programs.js'))) : { programs: [] };
const programs = sitePrograms.map(({ name }) => name);

let server;
let context;
const profiles = []; // the browsers' --user-data-dir, new for this test
const requested = []; // every URL a page or its worker asked for

// A browser of its own on a new profile, every request recorded.
async function browser(options = {}) {
  const profile = await mkdtemp(join(tmpdir(), 'web-test-profile-'));
  profiles.push(profile);
  const browserContext = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath, headless: true, args: chromiumFlags, ...options,
  });
  browserContext.on('request', (request) => requested.push(request.url()));
  return browserContext;
}

before(async () => {
  assert.ok(siteDir && sourceDir && shotDir && nativeDir,
    'WEB_SITE_DIR, PROJECT_SOURCE_DIR, WEB_TEST_DIR and NATIVE_PROGRAMS_DIR are set');
  server = await serve(siteDir);
  // The service worker would answer the page's requests before the routes
  // below see them: it has a test of its own, in a browser of its own.
  context = await browser({ serviceWorkers: 'block' });
  await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: server.origin });
  // Should the page ask for anything elsewhere, the test records it (last
  // case below) but lets nothing through.
  await context.route((url) => url.origin !== server.origin, (route) => route.abort());
  await mkdir(shotDir, { recursive: true });
});

after(async () => {
  await context?.close();
  server?.close();
  for (const profile of profiles) await rm(profile, { recursive: true, force: true });
});

// A fresh page at the site, with `fragment` after its #, once the page has
// filled its form; a console error or an uncaught exception in it fails the
// case that opened it. `init` runs in the page before its own scripts.
async function open(t, fragment = '', { origin = server.origin, on = context, init } = {}) {
  const page = await on.newPage();
  if (init) await page.addInitScript(init);
  const problems = [];
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(message.text());
  });
  page.on('pageerror', (error) => problems.push(error.message));
  t.after(async () => {
    await page.close();
    assert.deepEqual(problems, []);
  });
  await page.goto(`${origin}/${fragment && `#${fragment}`}`);
  await ready(page);
  return page;
}

// Waits until the form is filled and input.txt's hexadecimal view follows it.
async function ready(page) {
  await page.waitForSelector('#run-form[aria-busy="false"]', { state: 'attached' });
  await page.waitForSelector('#input-hex[aria-busy="false"]', { state: 'attached' });
}

// Fills in the fields given; the others keep their values. `file` is
// loaded through Load input.txt, `drop` dropped on the form, their bytes
// given as a Latin-1 string.
async function fill(page, { program, input, file, drop, lineEnds, exists, environment }) {
  const form = page.locator('#run-form');
  if (program !== undefined) await form.getByLabel('Program').selectOption(program);
  if (input !== undefined) await form.getByLabel('input.txt', { exact: true }).fill(input);
  if (file !== undefined) {
    await form.getByLabel('Load input.txt').setInputFiles({
      name: 'input.bin', mimeType: 'application/octet-stream', buffer: Buffer.from(file, 'latin1'),
    });
  }
  if (drop !== undefined) {
    const dataTransfer = await page.evaluateHandle((bytes) => {
      const data = new DataTransfer();
      data.items.add(new File([Uint8Array.from(bytes, (char) => char.charCodeAt(0))], 'input.bin'));
      return data;
    }, drop);
    await page.dispatchEvent('#run-form', 'drop', { dataTransfer });
  }
  if ((file ?? drop) !== undefined) {
    await page.waitForFunction((note) => document.getElementById('input-note').textContent.startsWith(note),
      `Loaded from input.bin: ${(file ?? drop).length} bytes`);
  }
  if (lineEnds !== undefined) await form.getByLabel('Line ends').selectOption({ label: lineEnds });
  if (exists !== undefined) await form.getByLabel('input.txt exists').setChecked(exists);
  if (environment !== undefined) await form.getByLabel('Environment').fill(environment);
  await ready(page);
}

// Runs from the keyboard, Enter on Run or Ctrl+Enter in the field labelled
// `from`, and waits until the run is over.
async function run(page, from) {
  if (from) {
    await page.locator('#run-form').getByLabel(from, { exact: true }).focus();
    await page.keyboard.press('Control+Enter');
  } else {
    await page.getByRole('button', { name: 'Run', exact: true }).focus();
    await page.keyboard.press('Enter');
  }
  await page.waitForSelector('#results[aria-busy="false"]', { state: 'attached' });
}

// The results as the page shows them; in the text of bytes, a control
// byte's name as <NAME>.
async function results(page) {
  const text = (label) => page.getByLabel(label, { exact: true }).textContent();
  const bytes = (label) => page.getByLabel(label, { exact: true }).evaluate((element) =>
    Array.from(element.childNodes, (node) => (node.nodeType === Node.TEXT_NODE || node.className === 'note'
      ? node.textContent : `<${node.textContent}>`)).join(''));
  const digits = page.getByLabel('Digits');
  const meaning = page.locator('#report-meaning');
  return {
    message: await runSummary(page),
    status: await text('Exit status'),
    report: await bytes('Report'),
    meaning: (await meaning.isVisible()) ? await meaning.textContent() : null,
    output: await bytes('output.txt'),
    hex: await text('output.txt in hexadecimal'),
    digits: (await digits.isVisible()) ? await digits.textContent() : null,
    download: await page.getByRole('link', { name: 'Download output.txt' }).isVisible(),
    triangle: await page.getByRole('figure').isVisible(),
  };
}

// Presses a Copy button and waits until the copy is made.
async function copy(page, button) {
  await page.getByRole('button', { name: button }).click();
  await page.getByRole('button', { name: button }).locator('xpath=..').getByText('Copied.').waitFor();
}

const caption = (page) => page.locator('#run-caption').textContent();
// The one sentence said of the single run, and the line said last of Many
// inputs (a live region too, as the axe-core case checks).
const runSummary = (page) => page.locator('#results').getByRole('status').textContent();
const manySummary = (page) => page.locator('#many-message').textContent();

// What the page shows for bytes: as text, with the control bytes named...
const controls = { '\0': '<NUL>', '\r': '<CR>', '\n': '<LF>\n', '\x1a': '<SUB>' };
const visible = (text) => text.replace(/[\0\r\n\x1a]/g, (control) => controls[control]);
// ...and in hexadecimal.
const hex = (text) => Array.from(Buffer.from(text, 'latin1'),
  (byte) => byte.toString(16).toUpperCase().padStart(2, '0')).join(' ');
const size = (bytes) => (bytes === null ? 'not created' : bytes.length === 0 ? 'empty (0 bytes)'
  : `${bytes.length} byte${bytes.length === 1 ? '' : 's'}`);

// A report's line in plain words starts with the error's cause as
// runtime/errors.def gives it, each RUN_TIME_ERROR(number, name, page,
// cause, ...) with its texts as C strings, and the check point's place from
// the table of docs/locations.md under its marker.
const errors = await readFile(join(sourceDir ?? '', 'runtime/errors.def'), 'utf8').catch(() => '');
const locations = (await readFile(join(sourceDir ?? '', 'docs/locations.md'), 'utf8').catch(() => ''))
  .split('\n<!-- check points:')[1] ?? '';
const causes = Object.fromEntries(Array.from(
  errors.matchAll(/^RUN_TIME_ERROR\((\d+),\s*\w+,\s*\w+,\s*((?:"(?:[^"\\]|\\.)*"\s*)+),/gm),
  ([, n, strings]) => [n, strings.match(/"(?:[^"\\]|\\.)*"/g).map((string) => JSON.parse(string)).join('')]));
const places = Object.fromEntries(Array.from(locations.matchAll(/^\| ([0-9A-F]{4}:[0-9A-F]{4}) \| [^|]+ \| ([^|]+) \|/gm),
  ([, location, place]) => [location, place.trim().replace(/`/g, '')]));
function meaningOf(report) {
  assert.ok(Object.keys(causes).length > 0, 'runtime/errors.def: no RUN_TIME_ERROR(number, name, page, "cause", ...)');
  assert.ok(Object.keys(places).length > 0, 'docs/locations.md: no table of check points after "<!-- check points: ..."');
  const [, number, location] = /^Runtime error (\d+) at ([0-9A-F:]+)\./.exec(report) ?? [];
  return number && `Error ${Number(number)}: ${causes[Number(number)]}. At ${location}, after ${places[location]}`;
}

// The page's results for a native run: the summary, output.txt's text and
// hexadecimal or what there is instead, the report's meaning; the digits
// for the two Fibonacci programs and the triangle for triarea when they
// succeed.
const shown = (program, { status, report, output }) => ({
  message: `${program} ended with exit status ${status}; output.txt ${size(output)}.`,
  status: String(status),
  report: visible(report),
  meaning: report ? meaningOf(report) : null,
  output: output ? visible(output) : size(output),
  hex: output ? hex(output) : size(output),
  digits: status === 0 && program.startsWith('fib') ? String(output.replace(/[^0-9]/g, '').length) : null,
  download: output !== null,
  triangle: status === 0 && program === 'triarea',
});

// The meaning line is checked as far as the tables give it.
async function compare(page, expected) {
  const actual = await results(page);
  if (expected.meaning && actual.meaning?.startsWith(expected.meaning)) actual.meaning = expected.meaning;
  assert.deepEqual(actual, expected);
}

// What the native Linux program gives in a directory of its own, for
// input.txt's bytes (null: no input.txt) and the environment's NAME=VALUE
// lines: the exit status, the report, and output.txt (null: not created).
async function native(program, input, environment) {
  const dir = await mkdtemp(join(tmpdir(), 'web-test-native-'));
  try {
    if (input !== null) await writeFile(join(dir, 'input.txt'), input, 'latin1');
    const env = Object.fromEntries(environment.split('\n').filter((line) => line !== '')
      .map((line) => line.split(/=(.*)/s, 2)));
    const result = spawnSync(join(nativeDir, program), { cwd: dir, env, encoding: 'latin1' });
    assert.equal(result.signal, null, `${program} ended by a signal`);
    const output = await readFile(join(dir, 'output.txt'), 'latin1').catch((error) => {
      if (error.code === 'ENOENT') return null;
      throw error;
    });
    return { status: result.status, report: result.stdout, output };
  } finally {
    await rm(dir, { recursive: true, force: true });
  }
}

test('the page gives what the native programs give, running them in a worker', async (t) => {
  // Each row: the program, input.txt as typed (null: no input.txt; `file`,
  // `drop`: bytes loaded from a file, or dropped, as they are), then the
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
    ['threen', `7\n${'8 '.repeat(70)}\n`],
    ['threen', 'x'],
    ['fibbig', 'x'],
    ['triarea', 'x'],
    ['threen', null],
    ['fibsmall', null],
    ['triarea', null],
    // Bytes no typing gives: tabs, a lone CR, 1Ah ending the input before
    // bytes that are not UTF-8; a UTF-8 byte order mark.
    ['triarea', { file: '0\t0\r3 0\n0 4\x1a\xe9\xff\0' }],
    ['fibsmall', { file: '\xef\xbb\xbf500' }],
    ['fibbig', { drop: '\t90\x1a\r' }],
  ];
  for (const [program, input, lineEnds = 'CR LF', environment = ''] of cases) {
    const loaded = input?.file ?? input?.drop;
    const name = input === null ? 'without input.txt' : loaded !== undefined
      ? `${input.file ? 'loaded' : 'dropped'} ${JSON.stringify(loaded)}` : `${JSON.stringify(input)}, ${lineEnds}`;
    await t.test(`${program} ${name}${environment && `, ${environment}`}`, async (t) => {
      const bytes = input === null ? null : loaded ?? input.replace(/\n/g, lineEnds === 'CR LF' ? '\r\n' : '\n');
      const page = await open(t);
      await fill(page, { program, environment, ...(input === null ? { exists: false }
        : loaded !== undefined ? input : { input, lineEnds }) });
      if (bytes !== null) {
        assert.equal(await page.getByLabel('input.txt in hexadecimal').textContent(), bytes.length <= 128 ? hex(bytes)
          : `${hex(bytes.slice(0, 128))} … (${bytes.length} bytes)`);
      }
      await run(page);
      await compare(page, shown(program, await native(program, bytes, environment)));
      // The workers are from a blob: URL of the page's, which binds them to
      // the page's policy; one waits for the next run.
      const workers = page.workers().map((worker) => worker.url());
      assert.ok(workers.length > 0 && workers.every((url) => url.startsWith(`blob:${server.origin}/`)), `${workers}`);
    });
  }
});

test('the results say which run they are from, and when the form no longer matches it', async (t) => {
  const page = await open(t);
  await fill(page, { program: 'fibbig', input: '32767', environment: 'A=1' });
  // Ctrl+Enter runs from any field.
  await run(page, 'Environment');
  const summary = 'fibbig ended with exit status 0; output.txt 6848 bytes.';
  const own = 'fibbig on input.txt, 5 bytes: 32767; environment A=1';
  const now = async () => ({ caption: await caption(page), message: await runSummary(page) });
  assert.deepEqual(await now(), { caption: own, message: summary });
  // Each change, and then its undoing, which makes the form the run's again.
  const changes = [
    ['picking threen', { program: 'threen' }, { program: 'fibbig' }],
    ['editing input.txt', { input: '32766' }, { input: '32767' }],
    ['the line ends', { lineEnds: 'LF' }, { lineEnds: 'CR LF' }],
    ['input.txt not existing', { exists: false }, { exists: true }],
    ['the environment', { environment: '' }, { environment: 'A=1' }],
    ['loading a file', { file: '32767\r\n' }, { input: '32767' }],
  ];
  for (const [name, change, undo] of changes) {
    await fill(page, change);
    assert.deepEqual(await now(), {
      caption: `From an earlier run: ${own}. The form has changed since.`, message: summary,
    }, name);
    await fill(page, undo);
    assert.deepEqual(await now(), { caption: own, message: summary }, `${name} undone`);
  }
  // A second link followed in the same tab opens its own form.
  await page.evaluate(() => {
    location.hash = 'program=threen&input=7';
  });
  await page.waitForFunction(() => document.getElementById('program').value === 'threen');
  assert.match(await caption(page), /^From an earlier run: fibbig/);
});

test('a link opens exactly the form it was made from, compactly', async (t) => {
  const nonAscii = 'é'.repeat(limit / 2 - 8) + '\nΣ ∞ 😀\n';
  const random = randomBytes(limit).toString('latin1');
  const withAll = { program: 'triarea', input: '1 1 4 1\n1 5\n', lineEnds: 'LF', environment: '87=N' };
  // Each row: the form, and the longest link it may make (null: input.txt
  // is left out, and the page says so).
  const cases = [
    ['every field', withAll, 300],
    ['1 MB of non-ASCII text', { program: 'fibbig', input: nonAscii }, 8000],
    ['a loaded file\'s bytes', { program: 'fibsmall', file: '\xef\xbb\xbf5\r0\x1a0\xff' }, 300],
    ['no input.txt', { program: 'threen', exists: false }, 300],
    ['bytes that do not pack into a link', { program: 'threen', file: random }, null],
  ];
  const form = (page) => page.evaluate(() => {
    const value = (id) => document.getElementById(id).value;
    return {
      program: value('program'),
      input: value('input'),
      hex: document.getElementById('input-hex').textContent,
      lineEnds: document.getElementById('line-ends').selectedOptions[0].label,
      exists: document.getElementById('input-exists').checked,
      environment: value('environment'),
      note: document.getElementById('link-note').hidden ? '' : document.getElementById('link-note').textContent,
    };
  });
  for (const [name, state, longest] of cases) {
    await t.test(name, async (t) => {
      const first = await open(t);
      await fill(first, state);
      await copy(first, 'Copy link');
      const link = await first.evaluate(() => navigator.clipboard.readText());
      assert.equal(link, first.url());
      const made = await form(first);
      assert.equal(made.note, longest ? '' : 'input.txt does not pack into a link: a link to this form leaves it out.');
      const page = await open(t, new URL(link).hash.slice(1));
      if (longest) {
        assert.ok(link.length < longest, `${link.length} characters`);
        assert.deepEqual(await form(page), made);
      } else {
        assert.deepEqual(await form(page), {
          ...made, input: '', hex: '', note: 'The link that opened this page left input.txt out: it was too large for a link.',
        });
      }
    });
  }
  await t.test('a link with less in it: the rest as the page opens', async (t) => {
    const page = await open(t, 'program=fibbig');
    assert.deepEqual(await form(page), {
      program: 'fibbig', input: '100\n', hex: hex('100\r\n'), lineEnds: 'CR LF', exists: true, environment: '', note: '',
    });
  });
  // Links that cannot be read open the form as the page opens, the address
  // bar with it.
  const unreadable = [
    ['not base64', '***'],
    ['inflating to over 1 MB', deflateRawSync(Buffer.alloc(limit + 1, 0x20)).toString('base64url')],
  ];
  for (const [name, text] of unreadable) {
    await t.test(`a link that cannot be read: ${name}`, async (t) => {
      const page = await open(t, `program=fibbig&text=${text}`);
      assert.deepEqual(await form(page), {
        program: 'threen', input: '7\n', hex: hex('7\r\n'), lineEnds: 'CR LF', exists: true, environment: '',
        note: 'The link that opened this page could not be read: the form is as the page opens without one.',
      });
      assert.doesNotMatch(page.url(), /fibbig/);
    });
  }
});

test('Copy output.txt copies its exact bytes; the download link gives them too', async (t) => {
  const page = await open(t);
  await fill(page, { program: 'triarea', input: '0 0 3 0 0 4' });
  await run(page);
  await copy(page, 'Copy output.txt');
  assert.equal(await page.evaluate(() => navigator.clipboard.readText()), '6.000\r\n');
  const [download] = await Promise.all([
    page.waitForEvent('download'),
    page.getByRole('link', { name: 'Download output.txt' }).click(),
  ]);
  assert.equal(download.suggestedFilename(), 'output.txt');
  assert.equal((await readFile(await download.path())).toString('latin1'), '6.000\r\n');
});

test('an input.txt over 1 MB is refused with a message, and not run', async (t) => {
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
        assert.deepEqual({ message, status }, {
          message: `input.txt is ${size} bytes, over the limit of 1 MB (${limit} bytes): not run.`,
          status: '',
        });
      } else {
        assert.deepEqual({ message, status }, {
          message: 'threen ended with exit status 106; output.txt empty (0 bytes).', status: '106',
        });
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
  await page.getByRole('button', { name: 'Run', exact: true }).press('Enter');
  assert.deepEqual(await results(page), {
    message: '',
    status: '',
    report: '',
    meaning: null,
    output: '',
    hex: '',
    digits: null,
    download: false,
    triangle: false,
  });
  assert.equal(await caption(page), 'Running fibbig on input.txt, 2 bytes: 10…');
  release();
  await page.waitForSelector('#results[aria-busy="false"]', { state: 'attached' });
  assert.equal((await results(page)).message, 'fibbig ended with exit status 0; output.txt 2 bytes.');
});

test('on a phone, the results come into view after Run', async (t) => {
  const page = await open(t);
  // A phone's screen, 390 px wide, where the results start below Run and
  // below the screen.
  await page.setViewportSize({ width: 390, height: 844 });
  const button = page.getByRole('button', { name: 'Run', exact: true });
  await button.focus();
  assert.ok(await page.evaluate(() => document.getElementById('results').getBoundingClientRect().top > innerHeight));
  await page.evaluate(() => addEventListener('scrollend', () => { window.scrolled = true; }));
  await page.keyboard.press('Enter');
  await page.waitForSelector('#results[aria-busy="false"]', { state: 'attached' });
  // Once the scroll is over, the sentence said is on the screen, all of it;
  // Run keeps the focus.
  const inView = () => {
    const { top, bottom } = document.getElementById('message').getBoundingClientRect();
    return window.scrolled === true && top >= 0 && bottom <= innerHeight;
  };
  await page.waitForFunction(inView, null, { timeout: 5000 }).catch(() => {});
  assert.ok(await page.evaluate(inView), `the status line at ${JSON.stringify(await page.locator('#message')
    .boundingBox())} of a screen 844 px high, ${await page.evaluate(() => (window.scrolled ? '' : 'not '))}scrolled`);
  assert.equal(await runSummary(page), 'threen ended with exit status 0; output.txt 2 bytes.');
  assert.ok(await button.evaluate((element) => element === document.activeElement), 'Run has the focus');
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

// Many inputs: a folder of input folders in a scratch folder of the case's,
// `tree` giving each file's path in it and its bytes (a Latin-1 string);
// the folder's path.
async function inputFolders(t, tree) {
  const scratch = await mkdtemp(join(tmpdir(), 'web-test-many-'));
  t.after(() => rm(scratch, { recursive: true, force: true }));
  const root = join(scratch, 'inputs');
  await mkdir(root);
  for (const [path, bytes] of Object.entries(tree)) {
    await mkdir(dirname(join(root, path)), { recursive: true });
    await writeFile(join(root, path), bytes, 'latin1');
  }
  return root;
}

// Every file under `dir`: its path from there -> its bytes, as a Latin-1 string.
async function filesUnder(dir) {
  const files = {};
  for (const entry of await readdir(dir, { recursive: true, withFileTypes: true })) {
    const path = join(entry.parentPath, entry.name);
    if (entry.isFile()) files[relative(dir, path)] = await readFile(path, 'latin1');
  }
  return files;
}

// The folder `root` as README.md's Many inputs command leaves it, as
// written there (its block marked "many inputs, first block"), with the
// native triarea: run on a copy, in a folder laid out as the clone, with
// bin/ beside inputs/, from a shell with no more than PATH in its
// environment. The copy's path.
async function manyNatively(t, root) {
  const clone = await mkdtemp(join(tmpdir(), 'web-test-recipe-'));
  t.after(() => rm(clone, { recursive: true, force: true }));
  await cp(root, join(clone, 'inputs'), { recursive: true });
  await mkdir(join(clone, 'bin'));
  await copyFile(join(nativeDir, 'triarea'), join(clone, 'bin/triarea'));
  const block = spawnSync(join(sourceDir, 'tests/readme/marked-block'),
    [join(sourceDir, 'README.md'), 'many inputs, first block'], { encoding: 'utf8' });
  assert.equal(block.status, 0, block.stderr);
  // Standard input not a socket, which bash would take for a remote shell's.
  const ran = spawnSync('bash', ['-c', block.stdout], {
    cwd: clone, env: { PATH: process.env.PATH }, encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'],
  });
  assert.deepEqual({ status: ran.status, signal: ran.signal, stderr: ran.stderr }, { status: 0, signal: null, stderr: '' });
  return join(clone, 'inputs');
}

// A button of Many inputs, in its form: with thousands of rows of runs on
// the page, a search of the whole page by role takes the browser's driver
// seconds.
const manyButton = (page, name) => page.locator('#many-form').getByRole('button', { name });

// Chooses the folder `root` through Input folders and picks `program`;
// resolves to the line said of it.
async function chooseFolder(page, root, program = 'triarea') {
  // By their ids, for the same reason (the first case below checks their
  // labels).
  await page.locator('#folders').setInputFiles(root);
  await page.locator('#many-program').selectOption(program);
  return manySummary(page);
}

// Runs all from the keyboard, Enter on Run all, and waits for the sentence
// said at the end.
async function runAll(page) {
  await manyButton(page, 'Run all').press('Enter');
  await page.waitForFunction(() => /(^\d+ runs?|^Cancelled after \d+ of \d+ runs?): \d+ ended with status 0, \d+ failed\./
    .test(document.getElementById('many-message').textContent));
  return manySummary(page);
}

// The table of runs as shown, a row a run: folder, exit status, report and
// output.txt's cell, a control byte's name as <NAME>; the rows the filter
// shows.
const runsTable = (page) => page.locator('#runs tbody tr').evaluateAll((rows) => {
  const text = (node) => {
    if (node.nodeType === Node.TEXT_NODE) return node.data.replace(/\n/g, '');
    return node.className === 'control' ? `<${node.textContent}>` : Array.from(node.childNodes, text).join('');
  };
  return rows.filter((row) => row.checkVisibility()).map((row) => Array.from(row.cells, text));
});

// The row of a folder's run as the table shows it, from what the native
// command left there: its status.txt, report.txt and output.txt.
function runRow(folder, files) {
  const output = files[`${folder}/output.txt`] ?? null;
  const first = output && visible(output.slice(0, 24)).replace(/\n/g, '') + (output.length > 24 ? '…' : '');
  return [folder, files[`${folder}/status.txt`].trim(), visible(files[`${folder}/report.txt`]).replace(/\n/g, ''),
    `${size(output)}${output ? `: ${first}` : ''}`];
}

test('Many inputs: every folder a run, side by side; results.zip is the tree the README\'s command leaves', async (t) => {
  // Names with a space, quotes, a $ and UTF-8; inputs that succeed, are
  // malformed (106), are flat (207) or missing (2); an old output.txt, with
  // and without an input; an input only deeper down, which is no run's; a
  // folder where output.txt would go; and what is no run at all: a folder
  // whose name starts with a dot, a file beside the folders.
  const root = await inputFolders(t, {
    'plain/input.txt': '0 0 3 0 0 4',
    'with space/input.txt': '0 0 1 0 0 1\r\n',
    'it\'s "quoted" $HOME/input.txt': '0 0 10 0 5 8',
    'ünï 😀/input.txt': '0 0 30000 1 1 30000',
    'malformed/input.txt': '0 0 3 x 0 4',
    'flat/input.txt': '0 0 4 4 -1 -1',
    'no input.txt/notes.txt': 'not an input',
    'old output.txt/input.txt': '0 0 10 0 5 8',
    'old output.txt/output.txt': 'OLD\r\n',
    'old output.txt, no input/output.txt': 'OLD\r\n',
    'deeper only/inner/input.txt': '0 0 3 0 0 4',
    'output.txt a folder/input.txt': '0 0 3 0 0 4',
    'output.txt a folder/output.txt/kept.txt': 'kept',
    '9/input.txt': '0 0 2 0 0 2',
    '10/input.txt': '0 0 2 0 0 3',
    '.hidden/input.txt': '0 0 3 0 0 4',
    'notes.txt': 'beside the folders',
  });
  const native = await filesUnder(await manyNatively(t, root));
  const folders = [...new Set(Object.keys(native).filter((path) => path.endsWith('/status.txt')).map(dirname))]
    .sort(new Intl.Collator('en', { numeric: true }).compare);
  assert.equal(folders.length, 13);
  const failed = folders.filter((folder) => native[`${folder}/status.txt`] !== '0\n');

  const page = await open(t);
  const form = page.locator('#many-form');
  assert.deepEqual(await form.getByLabel('Input folders').evaluate((input) => [input.id, input.type, input.webkitdirectory]),
    ['folders', 'file', true]);
  assert.equal(await form.getByLabel('Program').evaluate((select) => select.id), 'many-program');
  assert.equal(await chooseFolder(page, root), 'inputs: 13 folders to run.');
  assert.equal(await runAll(page), `13 runs: ${13 - failed.length} ended with status 0, ${failed.length} failed.`);
  assert.equal(await page.getByLabel('Runs done').evaluate((progress) => `${progress.value} of ${progress.max}`),
    '13 of 13');
  assert.deepEqual(await runsTable(page), folders.map((folder) => runRow(folder, native)));

  // Unzipped, results.zip is the folder as the native command left it.
  const [download] = await Promise.all([
    page.waitForEvent('download'),
    manyButton(page, 'Download results.zip').click(),
  ]);
  assert.equal(download.suggestedFilename(), 'results.zip');
  const unzipped = await mkdtemp(join(tmpdir(), 'web-test-unzipped-'));
  t.after(() => rm(unzipped, { recursive: true, force: true }));
  const unzip = spawnSync('python3', ['-c', 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])',
    await download.path(), unzipped], { encoding: 'utf8' });
  assert.equal(unzip.status, 0, unzip.stderr);
  assert.deepEqual(await readdir(unzipped), ['inputs']);
  assert.deepEqual(await filesUnder(join(unzipped, 'inputs')), native);

  // The filter shows the failed runs alone, and all of them again.
  await page.getByLabel('Only failed runs').check();
  assert.deepEqual((await runsTable(page)).map(([folder]) => folder), failed);
  await page.getByLabel('Only failed runs').uncheck();
  assert.equal((await runsTable(page)).length, 13);

  // A folder's name opens its run as a single run's results.
  for (const folder of ['ünï 😀', 'flat', 'old output.txt, no input']) {
    await page.locator('#runs').getByRole('button', { name: folder, exact: true }).click();
    await page.waitForFunction((name) => document.getElementById('run-caption').textContent.includes(`folder ${name} `),
      folder);
    const input = native[`${folder}/input.txt`] ?? null;
    await compare(page, shown('triarea', {
      status: Number(native[`${folder}/status.txt`]), report: native[`${folder}/report.txt`],
      output: native[`${folder}/output.txt`] ?? null,
    }));
    assert.equal(await caption(page), input ? `triarea in folder ${folder} on input.txt, ${size(input)}: ${input}`
      : `triarea in folder ${folder} without input.txt`);
  }
});

test('Many inputs: Cancel hands out no more runs, says how many ran, and results.zip holds those', async (t) => {
  const count = 40;
  const root = await inputFolders(t, Object.fromEntries(Array.from({ length: count },
    (_, i) => [`${i}/input.txt`, `0 0 ${i} 0 0 3`])));
  // One worker, and Cancel pressed the moment the first run's result
  // reaches the page, before the page takes it.
  const page = await open(t, '', {
    init: () => {
      Object.defineProperty(Navigator.prototype, 'hardwareConcurrency', { get: () => 1 });
      window.Worker = class extends Worker {
        set onmessage(handler) {
          super.onmessage = (event) => {
            if (event.data.id !== undefined && !window.cancelPressed) {
              window.cancelPressed = true;
              document.getElementById('cancel').click();
            }
            handler(event);
          };
        }
      };
    },
  });
  await chooseFolder(page, root);
  const said = await runAll(page);
  const rows = await runsTable(page);
  const ran = rows.filter(([, status]) => status !== '');
  assert.ok(ran.length >= 1 && ran.length < count, `${ran.length} ran`);
  assert.equal(said, `Cancelled after ${ran.length} of ${count} runs: ${ran.length} ended with status 0, 0 failed.`);
  assert.deepEqual(rows.filter(([, status]) => status === '').map((row) => row.slice(1)),
    Array(count - ran.length).fill(['', '', '']));
  assert.ok(await manyButton(page, 'Cancel').isDisabled());
  const [download] = await Promise.all([
    page.waitForEvent('download'),
    manyButton(page, 'Download results.zip').click(),
  ]);
  const listing = spawnSync('python3', ['-c', 'import sys, zipfile; print("\\n".join(zipfile.ZipFile(sys.argv[1]).namelist()))',
    await download.path()], { encoding: 'utf8' });
  assert.deepEqual(listing.stdout.split('\n').filter((name) => name.endsWith('/status.txt')).sort(),
    ran.map(([folder]) => `inputs/${folder}/status.txt`).sort());
});

test('Many inputs: what cannot run is said, by name; up to 10000 folders run', async (t) => {
  const page = await open(t);
  const runAllButton = manyButton(page, 'Run all');
  // Each row: the folder chosen, the line said of it, and the sentence said
  // after Run all (null: it cannot be pressed).
  const cases = [
    ['program files over 1 MB', {
      'ok/input.txt': '0 0 3 0 0 4',
      'at the limit/input.txt': `0 0 3 0 0 4${' '.repeat(limit - 11)}`,
      'large input/input.txt': `0 0 3 0 0 4${' '.repeat(limit - 10)}`,
      'large old output/input.txt': '0 0 3 0 0 4',
      'large old output/output.txt': 'x'.repeat(limit + 1),
      'large other file/input.txt': '0 0 3 0 0 4',
      'large other file/other.bin': 'x'.repeat(limit + 1),
    }, `inputs: 3 folders to run. Not run, over the limit of 1 MB (${limit} bytes): large input/input.txt, `
      + 'large old output/output.txt.',
    '3 runs: 3 ended with status 0, 0 failed. 2 folders not run: a file over 1 MB.'],
    ['no folder with a file', { 'notes.txt': 'beside', '.hidden/input.txt': '0 0 3 0 0 4' },
      'inputs holds no folder with a file in it: nothing to run.', null],
  ];
  for (const [name, tree, line, sentence] of cases) {
    await t.test(name, async (t) => {
      assert.equal(await chooseFolder(page, await inputFolders(t, tree)), line);
      assert.equal(await runAllButton.isDisabled(), sentence === null);
      if (sentence !== null) assert.equal(await runAll(page), sentence);
    });
  }
  await t.test('the folders not run, in the table', async () => {
    assert.deepEqual((await runsTable(page)).filter(([, status]) => status === 'not run'), [
      ['large input', 'not run', 'input.txt over 1 MB', ''],
      ['large old output', 'not run', 'output.txt over 1 MB', ''],
    ]);
  });
  await t.test('10000 folders, and one more', async (t) => {
    const tree = Object.fromEntries(Array.from({ length: 10000 }, (_, i) => [`${i}/input.txt`, '0 0 3 0 0 4']));
    const root = await inputFolders(t, tree);
    assert.equal(await chooseFolder(page, root), 'inputs: 10000 folders to run.');
    assert.ok(await runAllButton.isEnabled());
    assert.equal(await runAll(page), '10000 runs: 10000 ended with status 0, 0 failed.');
    await writeFile(join(root, 'one more'), '');
    await mkdir(join(root, '10000'));
    await writeFile(join(root, '10000/input.txt'), '0 0 3 0 0 4');
    assert.equal(await chooseFolder(page, root),
      'inputs holds 10001 folders to run, over the limit of 10000: choose a folder with fewer.');
    assert.ok(await runAllButton.isDisabled());
  });
});

test('Many inputs: a folder dropped on the part is chosen; each run gets the environment', async (t) => {
  // A program of a few bytes that writes its environment to standard output,
  // served as threen.wasm before the page opens.
  const page = await context.newPage();
  t.after(() => page.close());
  await page.route('**/threen.wasm', (route) => route.fulfill({ body: printEnvironment }));
  await page.goto(`${server.origin}/`);
  await ready(page);
  // A dropped folder, as a browser hands it over: entries read in batches
  // of two, with their files.
  const drop = (tree) => page.evaluate((tree) => {
    const entry = (name, value) => (typeof value === 'string'
      ? { name, isDirectory: false, file: (resolve) => resolve(new File([value], name)) }
      : {
        name,
        isDirectory: true,
        createReader() {
          const entries = Object.entries(value).map(([inner, content]) => entry(inner, content));
          return { readEntries: (resolve) => resolve(entries.splice(0, 2)) };
        },
      });
    const [[name, value]] = Object.entries(tree);
    const event = new DragEvent('drop', { bubbles: true, cancelable: true });
    Object.defineProperty(event, 'dataTransfer', {
      value: { types: ['Files'], items: [{ webkitGetAsEntry: () => entry(name, value) }], files: [new File(['7'], name)] },
    });
    document.getElementById('many-environment').dispatchEvent(event);
  }, tree);
  await drop({ dropped: { a: { 'input.txt': '1' }, b: { 'input.txt': '2', deeper: { 'input.txt': '3' } }, c: 'x', d: {},
    e: { 'input.txt': '4' }, f: { 'input.txt': '5' } } });
  await page.waitForFunction(() => document.getElementById('folders-note').textContent.startsWith('dropped'));
  assert.equal(await manySummary(page), 'dropped: 4 folders to run.');
  // The page's own handler, which loads a file dropped as input.txt, never saw it.
  assert.match(await page.locator('#input-note').textContent(), /^or drop a file/);
  await page.locator('#many-form').getByLabel('Program').selectOption('threen');
  await page.locator('#many-form').getByLabel('Environment').fill('A=1\n\n87=N');
  assert.equal(await runAll(page), '4 runs: 4 ended with status 0, 0 failed.');
  assert.deepEqual((await runsTable(page)).map(([folder, , report]) => [folder, report]),
    ['a', 'b', 'e', 'f'].map((folder) => [folder, 'A=1<NUL>87=N<NUL>']));
});

// The page in every state a user can bring it to, light and dark, for
// axe-core; each is saved as a screenshot, on a desktop's screen and on a
// phone's.
test('axe-core finds nothing wrong in any state, light or dark; only the summaries are spoken', async (t) => {
  const axe = await readFile(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
  const inputs = await inputFolders(t, {
    'first/input.txt': '0 0 3 0 0 4', 'second one/input.txt': '0 0 4 4 -1 -1', 'third/notes.txt': 'no input',
  });
  // Each row: the state, the name of its screenshots (none for 1 MB of
  // text, which takes seconds to paint), how to reach it.
  const states = [
    ['opened', 'opened', async () => {}],
    ...programs.map((program) => [`after ${program}`, program, async (page) => {
      await fill(page, { program, input: { fibbig: '32767', triarea: '$A -2\n+3 0\n0 $10' }[program] });
      await run(page);
    }]),
    ['after an error', 'error', async (page) => {
      await fill(page, { program: 'triarea', input: '0 0 4 4 -1 -1' });
      await run(page);
    }],
    ['an earlier run\'s results and a loaded file', 'earlier', async (page) => {
      await run(page);
      await fill(page, { file: '7\r\n\xff' });
    }],
    ['input.txt too large to run or link', null, async (page) => {
      await fill(page, { input: '1'.repeat(limit + 1) });
      await copy(page, 'Copy link');
      await run(page);
    }],
    ['after Many inputs', 'many', async (page) => {
      await chooseFolder(page, inputs);
      await runAll(page);
    }],
    ['Many inputs, only the failed runs, one of them opened', 'many-failed', async (page) => {
      await chooseFolder(page, inputs);
      await runAll(page);
      await page.getByLabel('Only failed runs').check();
      await page.locator('#runs').getByRole('button', { name: 'second one' }).click();
      await page.waitForFunction(() => document.getElementById('run-caption').textContent.includes('second one'));
    }],
  ];
  const screens = { desktop: { width: 1280, height: 900 }, phone: { width: 360, height: 740 } };
  for (const colorScheme of ['light', 'dark']) {
    for (const [name, shot, reach] of states) {
      await t.test(`${name}, ${colorScheme}`, async (t) => {
        const page = await open(t);
        await page.emulateMedia({ colorScheme });
        await reach(page);
        await page.evaluate(axe);
        const violations = await page.evaluate(async () => (await window.axe.run()).violations.map(
          ({ id, nodes }) => `${id}: ${nodes.map((node) => node.target.join(' ')).join(', ')}`));
        assert.deepEqual(violations, []);
        // Of what is shown, screen readers are told the summary of the run
        // and that of Many inputs (and that a copy was made), nothing else.
        const spoken = await page.evaluate(() => Array.from(document.querySelectorAll(
          'output:not([role]), [role=status], [role=alert], [role=log], [aria-live]:not([aria-live=off])'),
        (region) => region.textContent).filter((text) => text && text !== 'Copied.'));
        const summaries = [await runSummary(page), await manySummary(page)];
        assert.deepEqual(spoken, summaries.filter(Boolean));
        for (const [screen, viewport] of shot ? Object.entries(screens) : []) {
          await page.setViewportSize(viewport);
          await page.screenshot({ path: join(shotDir, `${shot}-${screen}-${colorScheme}.png`), fullPage: true });
        }
      });
    }
  }
});

test('the worker is bound by the page\'s policy: it fetches nothing from elsewhere, evaluates no text', async (t) => {
  const elsewhere = `http://localhost:${new URL(server.origin).port}/`;
  const page = await open(t);
  // The worker started while the page was idle.
  const worker = page.workers()[0] ?? await page.waitForEvent('worker');
  const tried = await worker.evaluate(async (url) => {
    const refused = [];
    self.addEventListener('securitypolicyviolation', (event) => refused.push(event.effectiveDirective));
    const fetched = await fetch(url).then(() => 'fetched', (error) => error.name);
    // A timer's text is code evaluated as the worker's own.
    setTimeout('self.evaluated = true', 0);
    await new Promise((resolve) => setTimeout(resolve, 100));
    return { fetched, evaluated: self.evaluated ?? false, refused: refused.sort() };
  }, elsewhere);
  assert.deepEqual(tried, { fetched: 'TypeError', evaluated: false, refused: ['connect-src', 'script-src'] });
  assert.ok(!requested.includes(elsewhere), 'the request never left the worker');
});

test('framed by another page, the page runs nothing', async (t) => {
  const page = await context.newPage();
  t.after(() => page.close());
  await page.setContent(`<iframe src="${server.origin}/" title="the page"></iframe>`);
  const frame = page.frameLocator('iframe');
  await frame.getByText('This page does not run inside another page.').waitFor();
  assert.equal(await frame.getByRole('button', { name: 'Run', exact: true }).count(), 0);
});

test('after one visit, the page opens and every program runs with the network off; it installs as an app', async (t) => {
  // A server of its own, to be shut down, and a browser that keeps the
  // service worker.
  const site = await serve(siteDir);
  const offline = await browser();
  t.after(async () => {
    await offline.close();
    site.close();
    site.closeAllConnections();
  });
  const page = await open(t, '', { origin: site.origin, on: offline });
  // Installed, with the site kept, and in charge of the page.
  await page.waitForFunction(() => navigator.serviceWorker.controller);
  // A browser can install it as an app, for this user alone.
  const cdp = await offline.newCDPSession(page);
  assert.deepEqual((await cdp.send('Page.getInstallabilityErrors')).installabilityErrors, []);
  // It keeps every file of the site but those for servers.
  const kept = await page.evaluate(async () => (await (await caches.open('batchfour')).keys())
    .map((request) => new URL(request.url).pathname.slice(1)).sort());
  const files = (await readdir(siteDir)).filter((file) => !['sw.js', '_headers'].includes(file));
  assert.deepEqual(kept, ['', ...files].sort());
  site.close();
  site.closeAllConnections(); // the network is off
  const examples = Object.fromEntries(sitePrograms.map(({ name, example }) => [name, example.trimEnd()]));
  for (const when of ['offline', 'reloaded offline']) {
    if (when === 'reloaded offline') {
      const response = await page.reload();
      assert.equal(response.headers()['content-security-policy'], "frame-ancestors 'none'");
      await ready(page);
    }
    for (const program of programs) {
      await fill(page, { program, input: examples[program] });
      await run(page);
      await compare(page, shown(program, await native(program, examples[program], '')));
    }
  }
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

// Writes its environment block (NAME=VALUE and NUL each) to standard output.
const printEnvironment = module([['environ_sizes_get', 2, 1], ['environ_get', 2, 1], ['fd_write', 4, 1]], [
  ...op.const(0), ...op.const(4), ...op.call(0), ...op.drop,
  ...op.const(16), ...op.const(256), ...op.call(1), ...op.drop,
  ...op.const(8), ...op.const(256), ...op.store,
  ...op.const(12), ...op.const(4), ...op.load, ...op.store,
  ...op.const(1), ...op.const(8), ...op.const(1), ...op.const(0), ...op.call(2), ...op.drop,
]);

test('the WASI layer: a trap fails, a call it lacks answers ENOSYS, the environment arrives', async (t) => {
  // Exits with what random_get, a call the layer lacks, answers.
  const exitWithRandomGet = module([['random_get', 2, 1], ['proc_exit', 1, 0]],
    [...op.const(0), ...op.const(0), ...op.call(0), ...op.call(1)]);
  const cases = [
    ['a trap', module([], op.unreachable), '', {
      message: 'threen crashed: RuntimeError: unreachable. It ended without an exit status.', status: '',
    }],
    ['an unprovided call', exitWithRandomGet, '', {
      message: 'threen ended with exit status 52; output.txt not created.', status: '52',
    }],
    ['the environment', printEnvironment, 'A=1\n87=N', {
      message: 'threen ended with exit status 0; output.txt not created.', status: '0',
      report: visible('A=1\0' + '87=N\0'),
    }],
  ];
  for (const [name, wasm, environment, expected] of cases) {
    await t.test(name, async (t) => {
      const page = await context.newPage();
      // The page compiles its program as soon as it is idle: the module is
      // replaced before the page opens.
      await page.route('**/threen.wasm', (route) => route.fulfill({ body: wasm }));
      const warnings = [];
      page.on('console', (message) => {
        if (message.type() === 'warning' && message.text().startsWith('WASI')) warnings.push(message.text());
      });
      t.after(() => page.close());
      await page.goto(`${server.origin}/`);
      await ready(page);
      await fill(page, { environment });
      await run(page);
      const shownNow = await results(page);
      assert.deepEqual(Object.fromEntries(Object.keys(expected).map((key) => [key, shownNow[key]])), expected);
      assert.deepEqual(warnings, name === 'an unprovided call'
        ? ['WASI call random_get is not provided here: it answers ENOSYS'] : []);
    });
  }
});

test('no request leaves localhost', () => {
  assert.ok(requested.some((url) => url.endsWith('/worker.js')), 'the workers\' requests are recorded too');
  const elsewhere = requested.filter((url) => !url.startsWith(`${server.origin}/`) && !url.startsWith('blob:')
    && !/^http:\/\/127\.0\.0\.1:\d+\//.test(url));
  assert.deepEqual(elsewhere, []);
});
