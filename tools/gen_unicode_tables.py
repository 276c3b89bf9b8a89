#!/usr/bin/env python3
"""Writes src/unicode_tables.cc from the Unicode Character Database.

Owns the generated character data behind src/unicode.h (general category,
the properties the text analysis needs, the full default lowercase mapping)
and the two half-width NFKC tables declared in src/normalizer.h. It reads
only the UCD text files and writes only the output path.

Usage: gen_unicode_tables.py [UCD_DIR [OUTPUT]]
  defaults: /usr/share/unicode src/unicode_tables.cc
"""

import os
import re
import sys

MAX_CODE_POINT = 0x10FFFF

# Order of tesk::unicode::GeneralCategory; keep in sync with src/unicode.h.
CATEGORIES = [
    "Cn", "Lu", "Ll", "Lt", "Lm", "Lo", "Mn", "Mc", "Me", "Nd", "Nl", "No", "Pc", "Pd", "Ps",
    "Pe", "Pi", "Pf", "Po", "Sm", "Sc", "Sk", "So", "Zs", "Zl", "Zp", "Cc", "Cf", "Cs", "Co",
]

# Flag bits of a property record; keep in sync with the constants emitted below.
FLAGS = [
    ("kWhiteSpace", "White_Space"),
    ("kAlphabetic", "Alphabetic"),
    ("kCased", "Cased"),
    ("kCaseIgnorable", "Case_Ignorable"),
    ("kGraphemeExtend", "Grapheme_Extend"),
    ("kAlphanumeric", None),  # Alphabetic or general category Nd, Nl, No
    ("kLowerMulti", None),  # lowercase has several code points: see kLowerMultiTable
]
FLAG_BIT = {name: 1 << i for i, (name, _) in enumerate(FLAGS)}


def parse_code_points(field):
    return [int(x, 16) for x in field.split()]


def read_lines(path):
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if line:
                yield [part.strip() for part in line.split(";")]


def read_unicode_data(ucd):
    """Returns (category per code point, simple lowercase map, decompositions)."""
    category = [0] * (MAX_CODE_POINT + 1)
    lower = {}
    decomposition = {}
    range_start = None
    for fields in read_lines(os.path.join(ucd, "UnicodeData.txt")):
        cp = int(fields[0], 16)
        name = fields[1]
        cat = CATEGORIES.index(fields[2])
        if name.endswith(", First>"):
            range_start = cp
            continue
        if name.endswith(", Last>"):
            for c in range(range_start, cp + 1):
                category[c] = cat
            range_start = None
            continue
        category[cp] = cat
        if fields[5]:
            decomposition[cp] = fields[5]
        if fields[13]:
            lower[cp] = int(fields[13], 16)
    return category, lower, decomposition


def read_property_file(path, wanted):
    """Returns {property: set of code points} for the properties in `wanted`."""
    result = {p: set() for p in wanted}
    for fields in read_lines(path):
        prop = fields[1]
        if prop not in result:
            continue
        lo, _, hi = fields[0].partition("..")
        lo = int(lo, 16)
        hi = int(hi, 16) if hi else lo
        result[prop].update(range(lo, hi + 1))
    return result


def read_special_lowercase(ucd):
    """Unconditional full lowercase mappings of SpecialCasing.txt."""
    special = {}
    for fields in read_lines(os.path.join(ucd, "SpecialCasing.txt")):
        # code; lower; title; upper; [condition;] -- the trailing ";" leaves an
        # empty last field, so an unconditional entry has five fields.
        if len(fields) > 5 and fields[4]:
            continue
        special[int(fields[0], 16)] = parse_code_points(fields[1])
    return special


def read_version(ucd):
    with open(os.path.join(ucd, "DerivedCoreProperties.txt"), encoding="utf-8") as f:
        m = re.match(r"# DerivedCoreProperties-(\d+\.\d+\.\d+)\.txt", f.readline())
    if not m:
        sys.exit("cannot read the Unicode version from DerivedCoreProperties.txt")
    return m.group(1)


def nfkc_single(cp, decomposition):
    """The full compatibility decomposition of `cp`, which must be one code point."""
    while cp in decomposition:
        parts = decomposition[cp].split()
        if parts[0].startswith("<"):
            parts = parts[1:]
        if len(parts) != 1:
            sys.exit("U+%04X: NFKC form is not a single code point" % cp)
        cp = int(parts[0], 16)
    return cp


def build_records(category, props, lower, special):
    """Per code point a record index; records are (lower delta, category, flags)."""
    nd_nl_no = {CATEGORIES.index(c) for c in ("Nd", "Nl", "No")}
    multi = []  # (code point, [lowercase code points])
    # Record 0 serves code points beyond U+10FFFF.
    records = [(0, CATEGORIES.index("Cn"), 0)]
    record_index = {records[0]: 0}
    per_cp = [0] * (MAX_CODE_POINT + 1)
    flag_sets = [(FLAG_BIT[name], props[prop]) for name, prop in FLAGS if prop]
    for cp in range(MAX_CODE_POINT + 1):
        cat = category[cp]
        flags = 0
        for bit, members in flag_sets:
            if cp in members:
                flags |= bit
        if cp in props["Alphabetic"] or cat in nd_nl_no:
            flags |= FLAG_BIT["kAlphanumeric"]
        mapping = special.get(cp)
        if mapping is None:
            mapping = [lower.get(cp, cp)]
        if len(mapping) == 1:
            delta = mapping[0] - cp
        else:
            flags |= FLAG_BIT["kLowerMulti"]
            delta = len(multi)
            multi.append((cp, mapping))
        key = (delta, cat, flags)
        if key not in record_index:
            record_index[key] = len(records)
            records.append(key)
        per_cp[cp] = record_index[key]
    return per_cp, records, multi


def two_stage(values, shift):
    block = 1 << shift
    blocks = {}
    stage1 = []
    stage2 = []
    for start in range(0, len(values), block):
        chunk = tuple(values[start:start + block])
        if chunk not in blocks:
            blocks[chunk] = len(blocks)
            stage2.extend(chunk)
        stage1.append(blocks[chunk])
    return stage1, stage2


def int_type(values):
    lo, hi = min(values), max(values)
    for name, tmin, tmax, size in (("uint8_t", 0, 0xFF, 1), ("uint16_t", 0, 0xFFFF, 2),
                                   ("int32_t", -(1 << 31), (1 << 31) - 1, 4)):
        if tmin <= lo and hi <= tmax:
            return name, size
    raise ValueError("value out of range")


def format_array(values, per_line=16, hex_digits=0):
    lines = []
    for i in range(0, len(values), per_line):
        row = values[i:i + per_line]
        if hex_digits:
            text = ", ".join("0x%0*X" % (hex_digits, v) if v >= 0 else str(v) for v in row)
        else:
            text = ", ".join(str(v) for v in row)
        lines.append("    " + text + ",")
    return "\n".join(lines)


def main(argv):
    ucd = argv[1] if len(argv) > 1 else "/usr/share/unicode"
    output = argv[2] if len(argv) > 2 else "src/unicode_tables.cc"

    version = read_version(ucd)
    category, lower, decomposition = read_unicode_data(ucd)
    props = read_property_file(os.path.join(ucd, "PropList.txt"), ["White_Space"])
    props.update(read_property_file(os.path.join(ucd, "DerivedCoreProperties.txt"),
                                    ["Alphabetic", "Cased", "Case_Ignorable", "Grapheme_Extend"]))
    special = read_special_lowercase(ucd)

    per_cp, records, multi = build_records(category, props, lower, special)
    if len(records) > 256:
        sys.exit("more than 256 distinct property records")

    # Smallest total size wins; ties go to the smaller block.
    best = None
    for shift in range(4, 11):
        stage1, stage2 = two_stage(per_cp, shift)
        size = len(stage1) * int_type(stage1)[1] + len(stage2)
        if best is None or size < best[0]:
            best = (size, shift, stage1, stage2)
    _, shift, stage1, stage2 = best
    stage1_type, stage1_size = int_type(stage1)

    katakana = [nfkc_single(cp, decomposition) for cp in range(0xFF61, 0xFF9E)]
    hangul = [nfkc_single(cp, decomposition) if cp in decomposition else -1
              for cp in range(0xFFA0, 0xFFDD)]
    max_multi = max(len(m) for _, m in multi)

    out = []
    w = out.append
    w("// Generated by tools/gen_unicode_tables.py. Do not edit.")
    w("// Unicode %s character data (UnicodeData.txt, PropList.txt," % version)
    w("// DerivedCoreProperties.txt, SpecialCasing.txt) behind unicode.h, and the")
    w("// half-width NFKC tables of normalizer.h. Regenerate; never hand-edit.")
    w("#include <array>")
    w("#include <cstdint>")
    w("#include <string>")
    w("#include <string_view>")
    w("")
    w('#include "normalizer.h"')
    w('#include "unicode.h"')
    w('#include "utf8.h"')
    w("")
    w("namespace tesk {")
    w("namespace {")
    w("")
    for name, _ in FLAGS:
        w("constexpr uint8_t %s = 0x%02X;" % (name, FLAG_BIT[name]))
    w("")
    w("// One distinct combination of the data of a code point: lowercase mapping")
    w("// as a delta to add (or, with kLowerMulti, an index into kLowerMultiTable),")
    w("// general category (a GeneralCategory value) and flag bits.")
    w("struct Record {")
    w("  int32_t lower;")
    w("  uint8_t category;")
    w("  uint8_t flags;")
    w("};")
    w("")
    w("// %d records, %d bytes. Record 0 is the unassigned code point." % (
        len(records), len(records) * 8))
    w("constexpr Record kRecords[%d] = {" % len(records))
    for delta, cat, flags in records:
        w("    {%d, %d, 0x%02X},  // %s" % (delta, cat, flags, CATEGORIES[cat]))
    w("};")
    w("")
    w("// Two-stage lookup of the record of code point c: block = kStage1[c >> %d]," % shift)
    w("// record = kStage2[(block << %d) | (c & 0x%X)]. Identical blocks of %d code" % (
        shift, (1 << shift) - 1, 1 << shift))
    w("// points are stored once.")
    w("constexpr int kShift = %d;" % shift)
    w("")
    w("// %d entries of %s, %d bytes." % (len(stage1), stage1_type, len(stage1) * stage1_size))
    w("constexpr %s kStage1[%d] = {" % (stage1_type, len(stage1)))
    w(format_array(stage1, per_line=20))
    w("};")
    w("")
    w("// %d blocks of %d uint8_t record indices, %d bytes." % (
        len(stage2) >> shift, 1 << shift, len(stage2)))
    w("constexpr uint8_t kStage2[%d] = {" % len(stage2))
    w(format_array(stage2, per_line=32))
    w("};")
    w("")
    w("// Lowercase mappings of several code points (SpecialCasing.txt, unconditional")
    w("// entries): %d rows of the source code point, the length and the result." % len(multi))
    w("struct LowerMulti {")
    w("  char32_t code_point;")
    w("  uint8_t length;")
    w("  char32_t result[%d];" % max_multi)
    w("};")
    w("constexpr LowerMulti kLowerMultiTable[%d] = {" % len(multi))
    for cp, mapping in multi:
        w("    {0x%04X, %d, {%s}}," % (cp, len(mapping), ", ".join("0x%04X" % m for m in mapping)))
    w("};")
    w("")
    w("inline const Record& record_of(char32_t c) {")
    w("  if (c > 0x%X) return kRecords[0];" % MAX_CODE_POINT)
    w("  return kRecords[kStage2[(size_t{kStage1[c >> kShift]} << kShift) | (c & ((1u << kShift) - 1))]];")
    w("}")
    w("")
    w("}  // namespace")
    w("")
    w("// The NFKC forms of U+FF61..U+FF9D, 61 entries of char32_t, 244 bytes.")
    w("const std::array<char32_t, 61> HALFWIDTH_KATAKANA_MAP = {")
    w(format_array(katakana, per_line=8, hex_digits=4))
    w("};")
    w("")
    w("// The NFKC forms of U+FFA0..U+FFDC (conjoining jamo), -1 where unassigned;")
    w("// 61 entries of int32_t, 244 bytes.")
    w("const std::array<int32_t, 61> HALFWIDTH_HANGUL_MAP = {")
    w(format_array(hangul, per_line=8, hex_digits=4))
    w("};")
    w("")
    w("namespace unicode {")
    w("")
    w("GeneralCategory general_category(char32_t c) {")
    w("  return static_cast<GeneralCategory>(record_of(c).category);")
    w("}")
    for func, flag in (("is_white_space", "kWhiteSpace"), ("is_alphabetic", "kAlphabetic"),
                       ("is_cased", "kCased"), ("is_case_ignorable", "kCaseIgnorable"),
                       ("is_grapheme_extend", "kGraphemeExtend"),
                       ("is_alphanumeric", "kAlphanumeric")):
        w("bool %s(char32_t c) { return (record_of(c).flags & %s) != 0; }" % (func, flag))
    w("")
    w("bool is_numeric(char32_t c) {")
    w("  uint8_t cat = record_of(c).category;")
    w("  return cat == static_cast<uint8_t>(GeneralCategory::kNd) ||")
    w("         cat == static_cast<uint8_t>(GeneralCategory::kNl) ||")
    w("         cat == static_cast<uint8_t>(GeneralCategory::kNo);")
    w("}")
    w("")
    w("void append_lowercase(char32_t c, std::string& out) {")
    w("  const Record& r = record_of(c);")
    w("  if (r.flags & kLowerMulti) {")
    w("    const LowerMulti& m = kLowerMultiTable[r.lower];")
    w("    for (uint8_t k = 0; k < m.length; ++k) utf8_append(out, m.result[k]);")
    w("    return;")
    w("  }")
    w("  utf8_append(out, static_cast<char32_t>(static_cast<int32_t>(c) + r.lower));")
    w("}")
    w("")
    w('std::string_view version() { return "%s"; }' % version)
    w("")
    w("}  // namespace unicode")
    w("}  // namespace tesk")

    text = "\n".join(out) + "\n"
    with open(output, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


if __name__ == "__main__":
    main(sys.argv)
