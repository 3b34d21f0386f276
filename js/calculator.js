// The JavaScript face of the module's one export: checks the arguments,
// writes the income into the module's memory as UTF-16 code units, calls
// TaxCalculator and reads the sentence back. Nothing is calculated here.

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

/**
 * Makes taxCalculator over an instance of levorant.wasm, whose exports are
 * its memory, TaxCalculator(filingType, income) and IncomeBuffer(length):
 * room for a text of `length` code units and its terminating zero, at an
 * address that stays the same while the memory grows only for a text
 * longer than any before. IncomeBuffer is the only thing that grows the
 * memory, so the views below are made again only after it.
 */
export function bindTaxCalculator(instance, makeReader = textDecoderReader) {
  const { memory, TaxCalculator, IncomeBuffer } = instance.exports;
  let units;
  let readText;
  function viewMemory() {
    units = new Uint16Array(memory.buffer);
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

  function readSentence(address) {
    return readText(address, units.indexOf(0, address >>> 1) * 2);
  }

  /**
   * The estimate for one filing type and one income, as one English sentence.
   */
  return function taxCalculator(filingType, income) {
    checkFilingType(filingType);
    let address;
    if (typeof income === 'string') {
      address = writeIncome(income);
    } else if (typeof income === 'number') {
      address = writeIncome(String(income));
    } else if (income === null || income === undefined) {
      address = 0; // the library's null text
    } else {
      throw new TypeError(`income must be a string (or a number, null or undefined); got ${describe(income)}`);
    }
    return readSentence(TaxCalculator(filingType, address));
  };
}
