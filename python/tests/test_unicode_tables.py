"""The committed src/unicode_tables.cc is what tools/gen_unicode_tables.py makes
of the installed Unicode Character Database."""

import pathlib
import subprocess
import sys

import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]
UCD = pathlib.Path("/usr/share/unicode")
GENERATOR = ROOT / "tools" / "gen_unicode_tables.py"
COMMITTED = ROOT / "src" / "unicode_tables.cc"


def ucd_version():
    with open(UCD / "DerivedCoreProperties.txt", encoding="utf-8") as f:
        return f.readline().strip()


@pytest.mark.skipif(not (UCD / "UnicodeData.txt").exists(), reason="no UCD files installed")
def test_regenerating_reproduces_the_committed_tables(tmp_path):
    if not GENERATOR.exists() or not COMMITTED.exists():
        pytest.skip("not run from a source tree")
    committed = COMMITTED.read_text(encoding="utf-8")
    version = ucd_version().removeprefix("# DerivedCoreProperties-").removesuffix(".txt")
    if "Unicode %s " % version not in committed.splitlines()[1]:
        pytest.skip("installed UCD is version %s, the tables another" % version)
    out = tmp_path / "unicode_tables.cc"
    subprocess.run([sys.executable, str(GENERATOR), str(UCD), str(out)], check=True)
    assert out.read_text(encoding="utf-8") == committed
