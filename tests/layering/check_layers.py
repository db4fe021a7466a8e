#!/usr/bin/env python3
"""The layering check: every include of engine/, game/ and nrbf/ obeys docs/architecture.md.

Usage: check_layers.py CHECKOUT

The order is read from the page, not written here:
  - its first table (folder | what lives there | may use) says which layers a layer may include:
    those its "may use" cell names in backticks (game: `engine`, `nrbf`; engine and nrbf: none);
  - the first table under the heading "The engine, bottom-up" lists the engine's folders in order,
    and its "includes" column the folders each may include;
  - the first table under the heading "The game layer, bottom up" lists the game's folders in order.
A folder (or a file at the top of a layer, like game/Version.h) may include only rows above its
own, and only those its row's "includes" cell names where the table has that column. A file sits
in the row whose name is the longest start of its path (engine/platform/sdl/X.cpp in
`platform/sdl/`, engine/platform/Platform.h in `platform/`); a file in no row is a fault too, so a
new folder takes its place in the table before it can land.

Prints one line per fault (pairs of folders that include each other first) and exits 1, or prints
what it checked and exits 0.
"""
import os
import re
import sys
from collections import defaultdict

LAYERS = ("engine", "game", "nrbf")  # the layers whose code is checked
SOURCE_SUFFIXES = (".h", ".hpp", ".inl", ".ipp", ".cpp", ".cc")
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^">]+)[">]', re.M)
TICKED = re.compile(r"`([^`]+)`")


class PageError(Exception):
    pass


def tables(lines):
    """(heading above it, header cells, rows of cells) for each table of the page."""
    heading, found, i = "", [], 0
    while i < len(lines):
        line = lines[i]
        if line.startswith("#"):
            heading = line.lstrip("#").strip()
        if line.startswith("|") and i + 1 < len(lines) and re.match(r"^\|[\s:|-]+\|\s*$", lines[i + 1]):
            header = cells(line)
            rows, i = [], i + 2
            while i < len(lines) and lines[i].startswith("|"):
                rows.append(cells(lines[i]))
                i += 1
            found.append((heading, header, rows))
            continue
        i += 1
    return found


def cells(line):
    return [c.strip() for c in line.strip().strip("|").split("|")]


class Order:
    """One layer's folders in order, and what each row says it includes (None: not said)."""

    def __init__(self, layer, header, rows):
        self.layer = layer
        self.names = []  # in the page's order, e.g. "core/", "platform/sdl/", "Version.h"
        self.includes = {}
        column = next((k for k, h in enumerate(header) if h.lower() == "includes"), None)
        for row in rows:
            ticked = TICKED.findall(row[0])
            if not ticked:
                raise PageError("a row of the %s table names no folder in backticks: %s" % (layer, row[0]))
            self.names.append(ticked[0])
            if column is not None:
                said = row[column] if column < len(row) else ""
                self.includes[ticked[0]] = [n.strip() for n in said.split(",") if n.strip() not in ("", "—", "-")]
        # The includes cells name folders briefly ("gl" for platform/gl/): resolve them now.
        for name, said in self.includes.items():
            self.includes[name] = [self.resolve(n, name) for n in said]

    def resolve(self, short, row):
        matches = [n for n in self.names if n.rstrip("/") == short or n.rstrip("/").endswith("/" + short)]
        if len(matches) != 1:
            raise PageError("the %s table's row %s includes %r, which names %s" %
                            (self.layer, row, short, "no row" if not matches else "rows " + ", ".join(matches)))
        return matches[0]

    def row_of(self, path_in_layer):
        best = None
        for n in self.names:
            if path_in_layer == n or (n.endswith("/") and path_in_layer.startswith(n)):
                if best is None or len(n) > len(best):
                    best = n
        return best


def read_page(root):
    path = os.path.join(root, "docs", "architecture.md")
    with open(path, encoding="utf-8") as f:
        found = tables(f.read().splitlines())
    if not found:
        raise PageError("docs/architecture.md has no tables")
    # The first table: the layers and what each may use.
    _, header, rows = found[0]
    if not header or header[0].lower() != "folder" or not any(h.lower() == "may use" for h in header):
        raise PageError("the first table of docs/architecture.md is not the table of layers (folder | ... | may use)")
    use_column = [h.lower() for h in header].index("may use")
    may_use = {}
    for row in rows:
        for name in TICKED.findall(row[0]):
            name = name.strip("/")
            if "/" not in name:
                may_use[name] = {n.strip("/") for n in TICKED.findall(row[use_column])}
    for layer in LAYERS:
        if layer not in may_use:
            raise PageError("the table of layers has no row for %s/" % layer)
    orders = {}
    for layer, heading in (("engine", "The engine, bottom-up"), ("game", "The game layer, bottom up")):
        match = next(((h, r) for above, h, r in found if above == heading), None)
        if match is None:
            raise PageError("docs/architecture.md has no table under the heading %r" % heading)
        orders[layer] = Order(layer, *match)
    return may_use, orders


def sources(root):
    for layer in LAYERS:
        for folder, _, files in os.walk(os.path.join(root, layer)):
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")


def resolve_include(root, source, target):
    """The checked-out file an include names (beside the file first, then from the top), or None."""
    for candidate in (os.path.join(os.path.dirname(source), target), target):
        candidate = os.path.normpath(candidate).replace(os.sep, "/")
        if not candidate.startswith("../") and os.path.isfile(os.path.join(root, candidate)):
            return candidate
    return None


def check(root):
    """The faults found, one line each, and a summary of what was checked."""
    may_use, orders = read_page(root)
    faults, pairs, edges, count = [], [], defaultdict(set), 0
    units = {}

    def unit(path):
        layer, rest = path.split("/", 1)
        if layer not in orders:
            return layer, None
        row = orders[layer].row_of(rest)
        if row is None:
            first = rest.split("/")[0] + ("/" if "/" in rest else "")
            faults.append("%s: %s%s is in no row of the %s table of docs/architecture.md; give it its place there"
                          % (path, layer + "/", first, layer))
        return layer, row

    for source in sources(root):
        units[source] = unit(source)
    for source in sorted(units):
        with open(os.path.join(root, source), encoding="utf-8", errors="replace") as f:
            text = f.read()
        from_layer, from_row = units[source]
        for target in INCLUDE.findall(text):
            resolved = resolve_include(root, source, target)
            if resolved is None:
                continue  # the standard library or a third-party header
            count += 1
            to_layer = resolved.split("/", 1)[0]
            if to_layer != from_layer:
                if to_layer not in may_use[from_layer]:
                    allowed = ", ".join(sorted(may_use[from_layer])) or "no other layer"
                    faults.append("%s includes %s: %s/ may use %s (the table of layers)"
                                  % (source, resolved, from_layer, allowed))
                continue
            order = orders.get(from_layer)
            to_row = (units[resolved] if resolved in units else unit(resolved))[1] if order else None
            if order is None or from_row is None or to_row is None or to_row == from_row:
                continue
            edges[(from_layer, from_row)].add(to_row)
            if order.names.index(to_row) > order.names.index(from_row):
                faults.append("%s includes %s: %s comes after %s in the %s list of docs/architecture.md, "
                              "and a folder includes only those above it" % (source, resolved, to_row, from_row, from_layer))
            elif from_row in order.includes and to_row not in order.includes[from_row]:
                said = ", ".join(order.includes[from_row]) or "nothing"
                faults.append("%s includes %s: the row of %s says it includes %s" % (source, resolved, from_row, said))
    for (layer, a), targets in sorted(edges.items()):
        for b in sorted(targets):
            if a < b and a in edges.get((layer, b), ()):
                pairs.append("%s: %s and %s include each other" % (layer, a, b))
    summary = "%d includes of %d files checked against %s" % (
        count, len(units), ", ".join("%d %s folders" % (len(o.names), o.layer) for o in orders.values()))
    return pairs + faults, summary


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    try:
        faults, summary = check(argv[1])
    except (PageError, OSError) as e:
        print("layering: %s" % e, file=sys.stderr)
        return 2
    for fault in faults:
        print(fault)
    if faults:
        print("layering: %d faults (%s)" % (len(faults), summary))
        return 1
    print("layering: the order holds (%s)" % summary)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
