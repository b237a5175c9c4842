#!/usr/bin/env bash
# Checks that code built for one processor class's instruction set can run only behind
# that class's column of the FFT's dispatch table. The set of an object file is read from
# its name: *_SSSE3, *_Atom, *_SSE41, *_AVX and *_AVX2 sources are built for their class,
# every other one for the x86-64 baseline.
#
#   CheckInstructionSets.sh weak-symbols NM FILE...
#       No inline function or template instance (a weak symbol, which the linker keeps once
#       for every caller) is defined by objects of two instruction sets. FILEs are object
#       files or static libraries.
#   CheckInstructionSets.sh vex-code NM OBJDUMP PROGRAM LINK_MAP FILE...
#       In the linked PROGRAM, no function holds a VEX- or EVEX-encoded instruction unless
#       the linker took it from an AVX or AVX2 object (LINK_MAP, as GNU ld writes it with
#       -Map) and no object of another set among FILEs defines a function of its name.
#
# Prints one line per offence and exits 1 when there is any.
set -euo pipefail

usage() {
    sed -n '2,/^set /{/^#/p}' "$0" | sed 's/^# \{0,1\}//' >&2
    exit 2
}

# "<file>:<address> <type> <name>" for every symbol defined in FILEs, archive members
# named "<archive>:<member>".
defined_symbols() {
    local nm=$1
    shift
    "$nm" -A --defined-only "$@"
}

# The instruction set an object was built for, by its name, as an awk function.
read -r -d '' instruction_set_of <<'AWK' || true
function instructionSetOf(file) {
    if (file ~ /_AVX2\.cpp\.o\)?$/) return "AVX2"
    if (file ~ /_AVX\.cpp\.o\)?$/) return "AVX"
    if (file ~ /_SSE41\.cpp\.o\)?$/) return "SSE41"
    if (file ~ /_Atom\.cpp\.o\)?$/) return "Atom"
    if (file ~ /_SSSE3\.cpp\.o\)?$/) return "SSSE3"
    return "baseline"
}
function fileOf(field) { sub(/:[0-9a-fA-F]+$/, "", field); return field }
AWK

check_weak_symbols() {
    [[ $# -ge 2 ]] || usage
    local nm=$1
    shift
    defined_symbols "$nm" "$@" | awk "$instruction_set_of"'
        $2 == "W" {
            file = fileOf($1); set = instructionSetOf(file)
            if (!(($3, set) in seen)) { seen[$3, set] = 1; sets[$3] = sets[$3] " " set }
            files[$3] = files[$3] "\n    " file
        }
        END {
            for (name in sets)
                if (split(sets[name], list, " ") > 1) {
                    print "weak symbol " name " is defined for the instruction sets" sets[name] " by:" files[name]
                    bad = 1
                }
            exit bad
        }'
}

check_vex_code() {
    [[ $# -ge 5 ]] || usage
    local nm=$1 objdump=$2 program=$3 map=$4
    shift 4
    foreign=$(mktemp)
    trap 'rm -f "$foreign"' EXIT
    # Functions that objects of the other sets define: a weak copy of one of these taken
    # from an AVX object would serve their callers too.
    defined_symbols "$nm" "$@" | awk "$instruction_set_of"'
        ($2 == "T" || $2 == "W") && instructionSetOf(fileOf($1)) !~ /^AVX/ { print $3 }' | sort -u >"$foreign"

    "$objdump" -d --insn-width=16 "$program" | awk "$instruction_set_of"'
        function hex(text,    i, n) {
            n = 0; text = tolower(text); sub(/^0x/, "", text)
            for (i = 1; i <= length(text); i++) n = n * 16 + index("0123456789abcdef", substr(text, i, 1)) - 1
            return n
        }
        # Input sections that the linker took from AVX and AVX2 objects.
        FILENAME == ARGV[1] {
            if ($0 ~ /^Linker script and memory map/) memoryMap = 1
            if (!memoryMap) next
            if (NF == 1 && $1 ~ /^\./) { section = $1; next }
            if (NF == 4 && $1 ~ /^\./) { section = $1; address = $2; length_ = $3; file = $4 }
            else if (NF == 3 && $1 ~ /^0x/ && $2 ~ /^0x/) { address = $1; length_ = $2; file = $3 }
            else next
            if (section ~ /^\.text/ && instructionSetOf(file) ~ /^AVX/ && hex(length_) > 0) {
                ranges++; start[ranges] = hex(address); end[ranges] = hex(address) + hex(length_)
            }
            next
        }
        FILENAME == ARGV[2] { foreign[$1] = 1; next }
        /^[0-9a-f]+ <.*>:$/ { function_ = substr($2, 2, length($2) - 3); next }
        # "  address:<tab>bytes<tab>mnemonic": VEX starts with c4 or c5, EVEX with 62 (in
        # 64-bit code these are no other instruction), after any legacy prefixes.
        /^ *[0-9a-f]+:\t/ {
            split($0, part, "\t"); if (part[3] == "") next
            address = part[1]; gsub(/[ :]/, "", address)
            count = split(part[2], bytes, " ")
            for (i = 1; i <= count && bytes[i] ~ /^(66|67|f2|f3|2e|3e|26|36|64|65|f0)$/; i++) ;
            if (bytes[i] != "c4" && bytes[i] != "c5" && bytes[i] != "62") next
            if (function_ in reported) next
            at = hex(address); inAvxObject = 0
            for (r = 1; r <= ranges; r++) if (at >= start[r] && at < end[r]) { inAvxObject = 1; break }
            if (inAvxObject && !(function_ in foreign)) next
            reported[function_] = 1
            why = inAvxObject ? "its name is also defined outside the AVX objects" : "it does not come from an AVX or AVX2 object"
            print "VEX code in " function_ " at 0x" address ": " why
            bad = 1
        }
        END { exit bad }' "$map" "$foreign" -
}

case "${1:-}" in
    weak-symbols) shift; check_weak_symbols "$@" ;;
    vex-code) shift; check_vex_code "$@" ;;
    *) usage ;;
esac
