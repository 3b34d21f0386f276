// The JavaScript face of the module's two calls: checks the arguments,
// writes the income into the module's memory as UTF-16 code units, calls
// TaxCalculator and reads the sentence back, or calls TaxEstimate and reads
// its record of numbers and texts. Nothing is calculated here.

/** The filing types that select a bracket table. */
export const FilingType = Object.freeze({
  Single: 1,
  MarriedJointly: 2,
  MarriedSeparately: 3,
  HeadOfHousehold: 4,
});

const Int32Min = -2147483648;
const Int32Max = 2147483647;

// What a wrong argument was, for the error message.
function describe(value) {
  if (value === null) return 'null';
  switch (typeof value) {
    case 'undefined':
      return 'undefined';
    case 'string':
      return `the string ${JSON.stringify(value.length > 20 ? `${value.slice(0, 20)}...` : value)}`;
    case 'number':
      return `the number ${value}`;
    case 'bigint':
      return `the bigint ${value}n`;
    case 'boolean':
      return `the boolean ${value}`;
    case 'symbol':
      return 'a symbol';
    case 'function':
      return 'a function';
    default:
      return Array.isArray(value) ? 'an array' : 'an object';
  }
}

function checkFilingType(filingType) {
  if (typeof filingType !== 'number') {
    throw new TypeError(
      `filingType must be a number, an integer such as FilingType.Single (1); got ${describe(filingType)}`,
    );
  }
  if (!Number.isInteger(filingType) || filingType < Int32Min || filingType > Int32Max) {
    throw new RangeError(
      `filingType must be an integer from ${Int32Min} to ${Int32Max} (the filing types are 1 to 4); got ${filingType}`,
    );
  }
}

// The sentence's code units as a string: a reader made over the memory's
// buffer gives the text between two byte offsets. TextDecoder is everywhere;
// a host may bring a faster one (node.js does).
const utf16Decoder = new TextDecoder('utf-16le');
export function textDecoderReader(buffer) {
  const bytes = new Uint8Array(buffer);
  return (start, end) => utf16Decoder.decode(bytes.subarray(start, end));
}

// The filing types that get an estimate.
const filingTypes = new Set(Object.values(FilingType));

// The income's text as the library reads it: a string as it is, a number
// as String(number) writes it, null for no income; any other value throws.
function incomeText(income) {
  if (typeof income === 'string') return income;
  if (typeof income === 'number') return String(income);
  if (income === null || income === undefined) return null;
  throw new TypeError(`income must be a string (or a number, null or undefined); got ${describe(income)}`);
}

/**
 * Makes taxCalculator and estimate over an instance of levorant.wasm, whose
 * exports are its memory, TaxCalculator(filingType, income),
 * TaxEstimate(filingType, income) and IncomeBuffer(length): room for a text
 * of `length` code units and its terminating zero, at an address that stays
 * the same while the memory grows only for a text longer than any before.
 * IncomeBuffer is the only thing that grows the memory, so the views below
 * are made again only after it; both calls share the one room and views.
 */
export function bindModule(instance, makeReader = textDecoderReader) {
  const { memory, TaxCalculator, TaxEstimate, IncomeBuffer } = instance.exports;
  let units;
  let floats;
  let words;
  let readText;
  function viewMemory() {
    units = new Uint16Array(memory.buffer);
    floats = new Float32Array(memory.buffer);
    words = new Uint32Array(memory.buffer);
    readText = makeReader(memory.buffer);
  }
  viewMemory();
  let room = 0; // the income's address, once asked for
  let capacity = -1; // code units that room holds besides the terminating zero

  function writeIncome(text) {
    const length = text.length;
    if (length > capacity) {
      const address = IncomeBuffer(length);
      if (address === 0) {
        throw new RangeError(`income: a text of ${length} characters does not fit in the module's memory`);
      }
      viewMemory();
      room = address;
      capacity = length;
    }
    const start = room >>> 1;
    for (let i = 0; i < length; ++i) units[start + i] = text.charCodeAt(i);
    units[start + length] = 0;
    return room;
  }

  // The byte address of the zero that ends the text at `address`.
  function textEnd(address) {
    return units.indexOf(0, address >>> 1) * 2;
  }

  /**
   * The estimate for one filing type and one income, as one English sentence.
   */
  function taxCalculator(filingType, income) {
    checkFilingType(filingType);
    const text = incomeText(income);
    // 0 is the library's null text.
    const sentence = TaxCalculator(filingType, text === null ? 0 : writeIncome(text));
    return readText(sentence, textEnd(sentence));
  }

  /**
   * The estimate for one filing type and one income as numbers, each with
   * its text as the sentence writes it; null for no income.
   */
  function estimate(filingType, income) {
    checkFilingType(filingType);
    if (!filingTypes.has(filingType)) {
      throw new RangeError(`filingType must be one of the filing types 1 to 4 (FilingType); got ${filingType}`);
    }
    const text = incomeText(income);
    if (text === null) return null;
    // The record: income, tax and rate as float32, the bracket as uint32,
    // then the three amounts' texts (src/platform/wasm/tax_estimate.cpp).
    const record = TaxEstimate(filingType, writeIncome(text));
    const at = record >>> 2;
    const incomeEnd = textEnd(record + 16);
    const taxEnd = textEnd(incomeEnd + 2);
    return {
      income: floats[at],
      tax: floats[at + 1],
      ratePercent: floats[at + 2],
      bracket: words[at + 3],
      incomeText: readText(record + 16, incomeEnd),
      taxText: readText(incomeEnd + 2, taxEnd),
      rateText: readText(taxEnd + 2, textEnd(taxEnd + 2)),
    };
  }

  return { taxCalculator, estimate };
}
