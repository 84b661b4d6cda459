// The page against the native command line: the same lines and the same messages, under a
// browser locale whose decimal mark is "." and one whose mark is ",".
import assert from 'node:assert/strict';
import {after, before, describe, test} from 'node:test';

import {appendToArea, kInitialArea, launchBrowser, linesOf, nativeRun, openPage, quotedPlainly, seededRandom, startSiteServer, withoutIsolates} from './harness.mjs';

const kMax = '2147483647';
const kMin = '-2147483648';

// Amount, percent, periods; each chosen for a rule of reading the texts or of the arithmetic.
const kEdgeCases = [
  // the defaults, one period, no period at all, the percent then never read
  ['100', '5', '3'],
  ['100', '5', '1'],
  ['100', '5', '0'],
  ['100', 'abc', '0'],
  ['100', 'x', '-1'],
  ['100', '5', kMin],
  // rejected texts, and where they end the run
  ['abc', '5', '3'],
  ['100', 'x', '3'],
  ['100', '5', 'x'],
  ['', '5', '3'],
  ['100', '', '3'],
  ['1.5', '5', '3'],
  ['1e3', '5', '3'],
  ['12a', '5', '3'],
  ['１２', '5', '3'],
  ['٣', '5', '3'],
  // Cyrillic and other letters
  ['сто', '5', '3'],
  ['100', 'пять', '3'],
  ['100', '5', 'три'],
  ['О', '5', '3'],
  ['<b>x</b>', '5', '3'],
  // spaces
  [' 100', '5', '3'],
  ['100 ', '5', '3'],
  ['1 00', '5', '3'],
  [' ', '5', '3'],
  ['100', ' 5', ' 3'],
  // signs
  ['+100', '+5', '+3'],
  ['-100', '5', '3'],
  ['+-5', '5', '3'],
  ['--5', '5', '3'],
  ['+', '5', '3'],
  ['-', '5', '3'],
  ['-0', '-0', '2'],
  // hexadecimal
  ['$1F', '5', '3'],
  ['0x1F', '0x5', '$3'],
  ['0X1f', '$a', '0x2'],
  ['$7FFFFFFF', '1', '2'],
  ['$80000000', '5', '3'],
  ['$FFFFFFFF', '5', '3'],
  ['$100000000', '5', '3'],
  ['-$1F', '5', '3'],
  ['$-1', '5', '3'],
  ['$', '5', '3'],
  ['0x', '5', '3'],
  ['$ 1', '5', '3'],
  // the limits of a whole number
  [kMax, '0', '2'],
  [kMin, '0', '2'],
  ['2147483648', '5', '3'],
  ['-2147483649', '5', '3'],
  ['100', kMax, '3'],
  ['100', kMin, '3'],
  ['100', '5', '2147483648'],
  ['00000000000000000000100', '5', '3'],
  // percent -100 and below, negative amounts and zero
  ['100', '-100', '2'],
  ['-5', '-100', '3'],
  ['100', '-200', '5'],
  ['-100', '5', '3'],
  ['-1', '-300', '4'],
  ['0', '5', '2'],
  ['0', '-100', '0'],
  ['0', '0', '5'],
  // big and small exponents, overflow and its last line
  [kMax, kMax, '3'],
  [kMin, kMax, '40'],
  ['1', '100', '1023'],
  ['1', '100', '1024'],
  ['100', '5', '16'],
  ['100', '5', '14454'],
  ['100', '5', '100000'],
  ['1', '-99', '170'],
  ['1', '-50', '1100'],
  [kMax, '-1', '3000'],
  // more lines than the area takes
  ['100', '0', '100000'],
  ['1', '1', '40000'],
];

// Texts with the forms a number text can take, and near misses.
function randomText(random) {
  const digits = (count) => Array.from({length: count}, () => random.below(10)).join('');
  const hexDigits = (count) =>
      Array.from({length: count}, () => random.pick('0123456789abcdefABCDEF')).join('');
  switch (random.below(12)) {
    case 0:
      return digits(1 + random.below(10));
    case 1:
      return `-${digits(1 + random.below(10))}`;
    case 2:
      return `${random.pick(['$', '0x', '0X', '-$', '+0x'])}${hexDigits(1 + random.below(9))}`;
    case 3:
      return random.pick([' ', '+', '-', '']) + digits(1 + random.below(4));
    case 4:
      return digits(1 + random.below(3)) + random.pick([' ', 'a', '.5', 'e2', ',0', 'О']);
    case 5:
      return random.pick(['', ' ', '+', '-', '$', 'abc', 'пять', '1 2', '٣', '--1']);
    default:
      return String(random.below(2001) - 1000);
  }
}

// The largest whole number that `text` may be read as, over-estimated; 0 when none.
function largestReading(text) {
  const parts = text.trim().match(/^[+-]*(\$|0x)?([0-9a-f]+)$/i);
  if (!parts) return 0;
  return parseInt(parts[2], parts[1] ? 16 : 10);
}

// 2,000 triples from one seed: percents mostly near 0, periods short, so that the whole runs
// quickly, and every form of text in each place.
function randomCases(count, seed) {
  const random = seededRandom(seed);
  const cases = [];
  while (cases.length < count) {
    const amount = random() < 0.7 ? String(random.below(2 ** 32) - 2 ** 31) : randomText(random);
    const percent = random() < 0.7 ? String(random.below(601) - 300) : randomText(random);
    const periods = random() < 0.8 ? String(random.below(60) - 5) : randomText(random);
    const texts = [amount, percent, periods];
    // Periods from a random text may be many: the judge writes every line of such a run.
    if (largestReading(periods) > 5000) continue;
    if (texts.every(quotedPlainly)) cases.push(texts);
  }
  return cases;
}

const kRandomCount = 2000;
const kSeed = 20270103;

// The page's result against the judge's: the area, and the message with its isolates out.
function differences(results, cases, mark, startText) {
  const found = [];
  results.forEach((result, i) => {
    const judged = nativeRun(cases[i], mark);
    const area = appendToArea(startText, linesOf(judged.output));
    const message = result.message === null ? null : withoutIsolates(result.message);
    if (result.area !== area || message !== judged.message) {
      found.push({
        texts: cases[i],
        page: {area: result.area.slice(-200), message},
        native: {area: area.slice(-200), message: judged.message},
      });
    }
  });
  return found;
}

// Tells how many cases were identical, and fails with the first differences.
function tellCount(t, where, cases, found, what) {
  const identical = cases.length - found.length;
  t.diagnostic(`${where} ${identical} of ${cases.length} ${what} identical`);
  assert.equal(found.length, 0, JSON.stringify(found.slice(0, 5), null, 1));
}

const kLocales = [
  {locale: 'en-US', mark: '.'},
  {locale: 'ru-RU', mark: ','},
];

let site;
before(async () => {
  site = await startSiteServer();
  assert.ok(kEdgeCases.every((texts) => texts.every(quotedPlainly)));
});
after(() => site.close());

for (const {locale, mark} of kLocales) {
  describe(`under the browser locale ${locale}`, () => {
    let browser;
    before(async () => {
      browser = await launchBrowser(locale);
    });
    after(() => browser.close());

    test(`the decimal mark is "${mark}"`, async () => {
      const page = await openPage(browser, site);
      assert.equal(await page.evaluate(() => document.documentElement.dataset.decimalMark), mark);
      await page.closeAll();
    });

    test(
        'edge cases, each on a page just loaded, give the command line lines and messages',
        async (t) => {
          const results = [];
          for (const texts of kEdgeCases) {
            const page = await openPage(browser, site);
            results.push(await page.evaluate((texts) => webtest.calculate(texts), texts));
            assert.deepEqual(page.problems, [], `page problems on ${JSON.stringify(texts)}`);
            await page.closeAll();
          }
          const found = differences(results, kEdgeCases, mark, kInitialArea);
          tellCount(t, `${locale}:`, kEdgeCases, found, 'edge cases');
        });

    test(
        `${kRandomCount} random triples (seed ${kSeed}) give the command line lines and messages`,
        async (t) => {
          const cases = randomCases(kRandomCount, kSeed);
          const page = await openPage(browser, site);
          const results = await page.evaluate((cases) => webtest.calculateEach(cases), cases);
          assert.deepEqual(page.problems, []);
          await page.closeAll();
          const found = differences(results, cases, mark, '');
          tellCount(t, `${locale}:`, cases, found, 'random triples');
        });
  });
}
