// The whole numbers a program reads from input.txt, by the programs' own
// rules (read_long in runtime/text_file.cpp, parse_long in
// runtime/number_text.cpp): bytes up to 20h separate tokens, 1Ah ends the
// input, a token holds at most 32 bytes (a longer run goes on as the next
// token); a token is a sign or none, then decimal digits or $ and
// hexadecimal ones; a missing number reads as 0.

const tokenCapacity = 32;

// The first `count` numbers of `bytes`, or null where one is not a number.
export function readLongs(bytes, count) {
  const numbers = [];
  let position = 0;
  while (numbers.length < count) {
    while (position < bytes.length && bytes[position] <= 0x20 && bytes[position] !== 0x1a) position += 1;
    if (position === bytes.length || bytes[position] === 0x1a) break;
    const start = position;
    const end = Math.min(bytes.length, start + tokenCapacity);
    while (position < end && bytes[position] > 0x20) position += 1;
    const value = parseLong(String.fromCharCode(...bytes.subarray(start, position)));
    if (value === null) return null;
    numbers.push(value);
  }
  while (numbers.length < count) numbers.push(0);
  return numbers;
}

// A token's value as a 32-bit signed number: a decimal one must fit
// (-2147483648 too), a hexadecimal one takes 32 bits and a minus negates
// it modulo 2^32 (-$1 and $FFFFFFFF are both -1).
function parseLong(token) {
  const match = /^([+-]?)(?:\$([0-9A-Fa-f]+)|([0-9]+))$/.exec(token);
  if (!match) return null;
  const [, sign, hex, decimal] = match;
  const magnitude = hex ? parseInt(hex, 16) : Number(decimal);
  const limit = hex ? 2 ** 32 - 1 : sign === '-' ? 2 ** 31 : 2 ** 31 - 1;
  if (magnitude > limit) return null;
  return (sign === '-' ? -magnitude : magnitude) | 0;
}
