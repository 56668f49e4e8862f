/* The floor a batch program is measured against: the least a statically
 * linked program must do to read input.txt and write a result to output.txt.
 * With an argument N it writes N digit bytes in 128-byte writes instead of
 * 3n - 6, for comparison with programs that write long results. */
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

static int read_number(void) {
  char buffer[128];
  int fd = open("input.txt", O_RDONLY);
  if (fd < 0) _exit(2);
  ssize_t n = read(fd, buffer, sizeof buffer);
  close(fd);
  int value = 0, sign = 1, i = 0;
  while (i < n && buffer[i] <= ' ') ++i;
  if (i < n && buffer[i] == '-') { sign = -1; ++i; }
  while (i < n && buffer[i] >= '0' && buffer[i] <= '9') value = value * 10 + (buffer[i++] - '0');
  return sign * value;
}

int main(int argc, char** argv) {
  short n = (short)read_number();
  int fd = open("output.txt", O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (fd < 0) _exit(5);
  char text[128];
  if (argc > 1) {
    long length = atol(argv[1]);
    for (int i = 0; i < 128; ++i) text[i] = (char)('0' + i % 10);
    for (; length > 0; length -= 128) write(fd, text, length < 128 ? (size_t)length : 128);
  } else {
    short result = (short)((n - 2) * 3);
    unsigned magnitude = result < 0 ? -(unsigned)result : (unsigned)result;
    int at = sizeof text;
    do text[--at] = (char)('0' + magnitude % 10); while ((magnitude /= 10) != 0);
    if (result < 0) text[--at] = '-';
    write(fd, text + at, sizeof text - at);
  }
  close(fd);
  return 0;
}
