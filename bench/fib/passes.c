/* The Fibonacci passes written the plain way: three arrays of DIGIT_CAPACITY
   decimal digits and four full sweeps per pass, the step-by-step definition
   that fib/fib_digits.cpp replaces by fast doubling (docs/fib.md, "The
   computation"). bench/run.sh times it beside fibbig and fibsmall. */
#include <fcntl.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static uint8_t older_digits[DIGIT_CAPACITY];
static uint8_t newer_digits[DIGIT_CAPACITY];
static uint8_t result_digits[DIGIT_CAPACITY];

static int32_t read_n(void) {
  char text[129];
  const int fd = open("input.txt", O_RDONLY);
  if (fd < 0) exit(2);
  const ssize_t got = read(fd, text, 128);
  close(fd);
  text[got > 0 ? got : 0] = '\0';
  return (int32_t)strtol(text, NULL, 10);
}

static void compute(int32_t n) {
  older_digits[0] = newer_digits[0] = 1;
  if (n == 1 || n == 2) result_digits[0] = 1;
  const int m = (int16_t)n;  // as docs/fib.md names it
  for (int pass = 3; pass <= m; ++pass) {
    memset(result_digits, 0, DIGIT_CAPACITY);
    unsigned carry = 0;
    for (int p = 0; p < DIGIT_CAPACITY; ++p) {
      const unsigned s = older_digits[p] + newer_digits[p] + carry;
      result_digits[p] = (uint8_t)(s % 10);
      carry = s / 10;
    }
    memcpy(older_digits, newer_digits, DIGIT_CAPACITY);
    memcpy(newer_digits, result_digits, DIGIT_CAPACITY);
  }
}

/* Digits most significant first, in 128-byte writes like the text files. */
static void write_result(void) {
  const int fd = open("output.txt", O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (fd < 0) exit(5);
  char buffer[128];
  int used = 0;
  int p = DIGIT_CAPACITY;
  while (p > 0 && result_digits[p - 1] == 0) --p;
  for (; p > 0; --p) {
    buffer[used++] = (char)('0' + result_digits[p - 1]);
    if (used == 128) {
      if (write(fd, buffer, 128) != 128) exit(101);
      used = 0;
    }
  }
  if (write(fd, buffer, (size_t)used) != used) exit(101);
  close(fd);
}

int main(void) {
  compute(read_n());
  write_result();
  return 0;
}
