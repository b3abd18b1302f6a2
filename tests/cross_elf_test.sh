#!/usr/bin/env bash
# Reads a cross-built launcher's ELF file: its machine, class and byte order
# are those of the architecture; it has no program interpreter and no
# dynamic section, so it runs with no C library installed; it is stripped;
# it is small; and on the architectures whose kernels may use 16 or 64 KiB
# pages, its segments keep the linker's default alignment, so that it runs
# there too.  Usage: cross_elf_test.sh ARCH LAUNCHER
set -euo pipefail
arch=$1
launcher=$2
fail() { echo "FAIL: $arch: $*" >&2; exit 1; }

# arch|class|data|machine|flags (a pattern)|most bytes|least segment alignment
targets=(
	'amd64|ELF64|little endian|Advanced Micro Devices X86-64|*|65536|4096'
	'arm64|ELF64|little endian|AArch64|*|73728|65536'
	'armhf|ELF32|little endian|ARM|*hard-float ABI*|65536|4096'
	'armel|ELF32|little endian|ARM|*soft-float ABI*|65536|4096'
	'i386|ELF32|little endian|Intel 80386|*|65536|4096'
	'ppc64el|ELF64|little endian|PowerPC64|*|73728|65536'
	's390x|ELF64|big endian|IBM S/390|*|65536|4096'
	'mips64el|ELF64|little endian|MIPS R3000|*|73728|65536'
)
row=$(printf '%s\n' "${targets[@]}" | grep "^$arch|") || fail "no such architecture"
IFS='|' read -r _ class data machine flags most align <<<"$row"

header=$(readelf --file-header "$launcher")
field() { sed -n "s/^ *$1: *//p" <<<"$header"; }
[[ $(field Class) == "$class" ]] || fail "class $(field Class), not $class"
[[ $(field Data) == *"$data"* ]] || fail "data $(field Data), not $data"
[[ $(field Machine) == "$machine" ]] || fail "machine $(field Machine), not $machine"
# shellcheck disable=SC2053 # a pattern
[[ $(field Flags) == $flags ]] || fail "flags $(field Flags), not $flags"
[[ $(field Type) == EXEC* ]] || fail "type $(field Type), not a static executable"

segments=$(readelf --wide --program-headers "$launcher")
grep -qw INTERP <<<"$segments" && fail "it has a program interpreter"
grep -qw DYNAMIC <<<"$segments" && fail "it has a dynamic section"
readelf --wide --section-headers "$launcher" | grep -qw '\.symtab' && fail "it is not stripped"

size=$(stat -c %s "$launcher")
((size <= most)) || fail "$size bytes, more than $most"
loads=0
while read -r line; do
	alignment=${line##* }  # the last column, in hexadecimal
	((alignment >= align)) || fail "a LOAD segment aligned to $alignment, not $align"
	loads=$((loads + 1))
done < <(grep -w '^ *LOAD' <<<"$segments")
((loads > 0)) || fail "no LOAD segment"
echo "$arch: $class $data $machine, static, stripped, $size bytes"
