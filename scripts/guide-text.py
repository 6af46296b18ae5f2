#!/usr/bin/env python3
"""Renders a Markdown document of the project as plain text for the package, with every word kept:
docs/install.md becomes INSTALL.txt, CHANGELOG.md CHANGELOG.txt. Headings are underlined, inline
marks (code, bold, links) become their text, a picture becomes its caption, and a table becomes
aligned columns, or one block per row where columns would not fit in the width.

    python3 scripts/guide-text.py DOCUMENT.md [--title-prefix TEXT] > DOCUMENT.txt
"""
import argparse
import re
import sys
import textwrap

WIDTH = 100


def inline(text):
    text = re.sub(r"!\[([^\]]*)\]\([^)]*\)", r"[picture: \1]", text)
    text = re.sub(r"\[([^\]]*)\]\(([^)]*)\)", lambda m: m[1] if m[1] == m[2] else f"{m[1]} ({m[2]})", text)
    text = re.sub(r"\*\*([^*]+)\*\*", r"\1", text)
    text = re.sub(r"`([^`]+)`", r"\1", text)
    return text


def cells(line):
    return [inline(c.strip()) for c in line.strip().strip("|").split("|")]


def table(rows):
    header, body = rows[0], rows[2:]  # rows[1] is the |---| line
    widths = [max(len(r[i]) for r in [header] + body) for i in range(len(header))]
    if sum(widths) + 2 * (len(widths) - 1) <= WIDTH:
        lines = ["  ".join(c.ljust(w) for c, w in zip(r, widths)).rstrip() for r in [header] + body]
        lines.insert(1, "  ".join("-" * w for w in widths))
        return lines
    lines = textwrap.wrap(" / ".join(header), WIDTH) + [""]  # the columns' names, then a block per row
    for r in body:
        lines.append(r[0])
        for name, value in zip(header[1:], r[1:]):
            lines += textwrap.wrap(f"{name}: {value}", WIDTH, initial_indent="    ", subsequent_indent="        ")
        lines.append("")
    return lines[:-1]


def render(markdown, title_prefix):
    out, rows = [], []
    for line in markdown.splitlines():
        if line.startswith("|"):
            rows.append(cells(line))
            continue
        if rows:
            out += table(rows)
            rows = []
        if line.startswith("#"):
            level, text = len(line) - len(line.lstrip("#")), inline(line.lstrip("#").strip())
            if level == 1:
                text = title_prefix + text
            if out and out[-1] != "":
                out.append("")
            if level > 1 and len(out) > 1:
                out.append("")  # two blank lines before a section
            out += [text, ("=" if level == 1 else "-") * len(text)]
        elif line.startswith("    "):
            out.append(line)  # a command or a picture of folders: as it is
        else:
            out.append(inline(line))
    if rows:
        out += table(rows)
    return "\n".join(out).rstrip() + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("guide")
    parser.add_argument("--title-prefix", default="")
    args = parser.parse_args()
    with open(args.guide, encoding="utf-8") as f:
        sys.stdout.write(render(f.read(), args.title_prefix))


if __name__ == "__main__":
    main()
