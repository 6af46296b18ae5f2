#!/usr/bin/env python3
"""Renders a Markdown document of the project as plain text for the package, every word kept that
a reader of the download needs: docs/install.md becomes INSTALL.txt, CHANGELOG.md CHANGELOG.txt.
The text reads in any Notepad: paragraphs and list items are wrapped to 78 columns, headings are
underlined (the title framed by "=", a section underlined by "=", a subsection by "-"), inline
marks (code, bold, emphasis, links) become their text, and a table becomes aligned columns, or a
list of blocks where columns would not fit in the width. A picture is left out (the download
holds none), and so is a passage marked for the repository only, one that names what the
download lacks:

    <!-- repository only -->the README's "Building the download"<!-- end -->

    python3 scripts/guide-text.py DOCUMENT.md [--title-prefix TEXT] > DOCUMENT.txt
"""
import argparse
import re
import sys
import textwrap

WIDTH = 78
REPOSITORY_ONLY = re.compile(r"[ \t]*<!-- repository only -->.*?<!-- end -->", re.S)
# A picture alone on its line goes with that line and a blank one after it.
PICTURE = re.compile(r"^[ \t]*!\[[^\]]*\]\([^)]*\)[ \t]*\n([ \t]*\n)?|!\[[^\]]*\]\([^)]*\)", re.M)
ITEM = re.compile(r"^( *)([-*]|\d+\.) ")
NBSP = "\x01"


def inline(text):
    text = re.sub(r"\[([^\]]*)\]\(([^)]*)\)", lambda m: m[1] if m[1] == m[2] else f"{m[1]} ({m[2]})", text)
    text = re.sub(r"\*\*([^*]+)\*\*", r"\1", text)
    text = re.sub(r"(?<![\w*])\*([^*\s][^*]*)\*(?![\w*])", r"\1", text)
    # A piece of code is not broken between lines: its spaces hold until the text is wrapped.
    text = re.sub(r"`([^`]+)`", lambda m: m[1].replace(" ", NBSP), text)
    return text


def wrap(text, first, rest, width=WIDTH):
    # Words stay whole: a long one overflows rather than split, and hyphens are no break points.
    return textwrap.wrap(text, width, initial_indent=first, subsequent_indent=rest, break_long_words=False,
                         break_on_hyphens=False) or [first.rstrip()]


def cells(line):
    return [inline(c.strip()) for c in line.strip().strip("|").split("|")]


def table(rows):
    header, body = rows[0], rows[2:]  # rows[1] is the |---| line
    widths = [max(len(r[i]) for r in [header] + body) for i in range(len(header))]
    if sum(widths) + 2 * (len(widths) - 1) <= WIDTH:
        lines = ["  ".join(c.ljust(w) for c, w in zip(r, widths)).rstrip() for r in [header] + body]
        lines.insert(1, "  ".join("-" * w for w in widths))
        return lines
    if len(header) == 2 and widths[0] <= 24:
        # Two columns: the second wrapped beside the first, its lines aligned.
        first = widths[0] + 2
        lines = [header[0].ljust(first) + header[1], "-" * widths[0] + "  " + "-" * min(len(header[1]), WIDTH - first)]
        for name, value in body:
            lines += wrap(value, name.ljust(first), " " * first) if len(name) <= widths[0] else [name] + wrap(
                value, " " * first, " " * first)
        return lines
    lines = []  # a block per row: the first column's name and value, then the others', indented
    for r in body:
        lines += wrap(f"{header[0]}: {r[0]}", "", "    ")
        for name, value in zip(header[1:], r[1:]):
            lines += wrap(f"{name}: {value}", "    ", "        ")
        lines.append("")
    return lines[:-1]


def heading(level, text):
    if level == 1:
        return ["=" * len(text), text, "=" * len(text)]
    return [text, ("=" if level == 2 else "-") * len(text)]


def render(markdown, title_prefix):
    markdown = PICTURE.sub("", REPOSITORY_ONLY.sub("", markdown))
    out, rows, para, verbatim = [], [], None, False

    def flush():
        nonlocal para
        if para:
            indent, marker, words = para
            out.extend(wrap(inline(" ".join(words)), indent + marker, indent + " " * len(marker)))
        para = None

    for line in markdown.splitlines():
        if line.startswith("|"):
            flush()
            rows.append(cells(line))
            continue
        if rows:
            out += table(rows)
            rows = []
        if not line.strip():
            flush()
            verbatim = False
            out.append("")
            continue
        if para is None and (verbatim or line.startswith("    ")) and not ITEM.match(line):
            verbatim = True
            out.append(line.rstrip())  # a command or a picture of folders: as it is
            continue
        if line.startswith("#"):
            flush()
            level, text = len(line) - len(line.lstrip("#")), inline(line.lstrip("#").strip())
            if level == 1:
                text = title_prefix + text
            while out and out[-1] == "":
                out.pop()
            if out:
                out += [""] * (2 if level == 2 else 1)  # two blank lines before a section
            out += heading(level, text)
            continue
        item = ITEM.match(line)
        if item:
            flush()
            para = (item[1], item[2] + " ", [line[item.end():].strip()])
        elif para is None:
            indent = line[: len(line) - len(line.lstrip())]
            para = (indent, "", [line.strip()])
        else:
            para[2].append(line.strip())
    flush()
    if rows:
        out += table(rows)
    text = "\n".join(out)
    return re.sub(r"\n{4,}", "\n\n\n", text).strip("\n").replace(NBSP, " ") + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("guide")
    parser.add_argument("--title-prefix", default="")
    args = parser.parse_args()
    with open(args.guide, encoding="utf-8") as f:
        sys.stdout.write(render(f.read(), args.title_prefix))


if __name__ == "__main__":
    main()
