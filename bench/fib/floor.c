/* The least a run can cost: read input.txt, then write the expected digits
   (FLOOR_DIGITS, made at build time) to output.txt in 128-byte writes. */
#include <fcntl.h>
#include <unistd.h>

#include FLOOR_DIGITS

int main(void) {
  char input[128];
  int fd = open("input.txt", O_RDONLY);
  if (fd < 0 || read(fd, input, sizeof input) < 0) return 2;
  close(fd);
  fd = open("output.txt", O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (fd < 0) return 5;
  const unsigned long length = sizeof digits - 1;
  for (unsigned long done = 0; done < length; done += 128) {
    const unsigned long count = length - done < 128 ? length - done : 128;
    if (write(fd, digits + done, count) != (long)count) return 101;
  }
  close(fd);
  return 0;
}
