# cmake -DDIR=folder -DFILES=name;... -P sha256sums.cmake writes DIR/SHA256SUMS:
# a line for each file, its SHA-256 and its name, as sha256sum prints them, so
# that `sha256sum --check SHA256SUMS` checks them.
set(sums "")
foreach(name IN LISTS FILES)
  file(SHA256 ${DIR}/${name} sum)
  string(APPEND sums "${sum}  ${name}\n")
endforeach()
file(WRITE ${DIR}/SHA256SUMS "${sums}")
