/* The floor every program is measured against: the least a static program
   must do for the same run. It reads input.txt, then writes its argument
   (the program's output.txt, given by bench/run.sh) to output.txt in 128-byte
   writes, as the text files do. */
#include <fcntl.h>
#include <string.h>
#include <unistd.h>

int main(int argc, char** argv) {
  char input[128];
  int fd = open("input.txt", O_RDONLY);
  if (fd < 0 || read(fd, input, sizeof input) < 0) return 2;
  close(fd);
  const char* text = argc > 1 ? argv[1] : "";
  fd = open("output.txt", O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (fd < 0) return 5;
  const size_t length = strlen(text);
  for (size_t done = 0; done < length; done += 128) {
    const size_t count = length - done < 128 ? length - done : 128;
    if (write(fd, text + done, count) != (ssize_t)count) return 101;
  }
  close(fd);
  return 0;
}
