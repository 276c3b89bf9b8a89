"""Every python block of README.md runs as it stands, each in a fresh
interpreter in an empty directory, as a reader pasting it would run it, and
the queries its prose names as refused are refused."""

import pathlib
import re
import subprocess
import sys

import pytest

import tesk

README = pathlib.Path(__file__).resolve().parents[2] / "README.md"


def python_blocks():
    text = README.read_text(encoding="utf-8")
    blocks = [
        pytest.param(match.group(1), id=f"line {text.count(chr(10), 0, match.start()) + 1}")
        for match in re.finditer(r"^```python\n(.*?)^```", text, re.M | re.S)
    ]
    assert blocks, "README.md has no python block"
    return blocks


@pytest.mark.parametrize("code", python_blocks())
def test_readme_block_runs(code, tmp_path):
    ran = subprocess.run([sys.executable, "-c", code], cwd=tmp_path,
                         capture_output=True, text=True, encoding="utf-8")
    assert ran.returncode == 0, ran.stderr
    # An output shown beside a print is what that print prints.
    for shown in re.findall(r"^[ \t]*print\(.*\)[ \t]+# (.+)$", code, re.M):
        assert shown.strip() in ran.stdout.splitlines()


# "What tesk does not do" names text as people type it that a query refuses,
# and why; its block counts them, this holds each one to what is said of it.
@pytest.mark.parametrize("query, reason", [
    *((query, "unrecognised field") for query in [
        "note: see below", "re: meeting", "see also: water", "time 10:30",
        "1:1 ratio", "http://example.com/a", r"C:\Windows", ":)"]),
    *((query, None) for query in ["well -- known", "- -", "++", "word~", "~"]),
    ("salt +", "expecting term or field, found nothing"),
    *((query, "boost must be numeric")
      for query in ["e^x", "2^n", "100^", "word^", "whale^1.5.2"]),
])
def test_typed_text_the_readme_calls_refused_is_refused(query, reason):
    assert f"`{query}`" in README.read_text(encoding="utf-8")
    builder = tesk.IndexBuilder("en")
    builder.field("body")
    builder.add({"id": "note", "body": "see below: water, at 10:30"})
    with pytest.raises(tesk.QueryError, match=reason):
        builder.build().search(query)


# It also says where words split, under every language.
@pytest.mark.parametrize("code", tesk.languages())
def test_segmented_script_runs_split_words_under_every_language(code):
    assert tesk.tokenize("hello世界", code) == ["hello", "世界"]
    words = tesk.tokenize("設定ファイルを編集します", code)
    if code == "ja":  # its kana runs are bigrams too
        assert "ファイル" not in words and {"ファ", "ァイ", "イル"} <= set(words)
    else:
        assert words == ["設定", "ファイル", "を", "編集", "します"]
