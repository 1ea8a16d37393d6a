#!/usr/bin/env python3
"""Keeps the maps of spread classes true.

A class whose members are defined in more than four source files carries a map in its header:
a comment block that lists those files, so that a reader finds where a member lives without a
search. This script finds, over src/**/*.cpp, every file that defines a member of every class
(functions, constructors, destructors, operators, static data and nested classes defined
out of line) and holds each map to that list:

  - a class defined in more than four files must have a map in the header that declares it;
  - a map lists exactly the class's files: a file it omits fails, and so does a listed file
    that defines no member of the class (renamed, removed or emptied).

A map is a block of // comment lines in the class's header:

    // Map of Score (files under src/engraving/):
    //   dom/score.cpp                 construction, items and measures, ...
    //                                 (a line that does not start with a file continues
    //                                 the description above it)
    //   editing/cmd.cpp               startCmd/endCmd, ...

The block ends at the first line that is not a comment or is an empty "//". The class is named
as in code, nested classes with their outer class ("Score::Nested"); the paths are relative
to the folder given after "files under", one file per line.

Usage: tools/check-class-maps.py [--list CLASS] [--root DIR]
  --list CLASS  print the files that define members of CLASS (for writing a map) and exit
Exit status: 0 when every map is true, 1 with one message per class otherwise.
"""
import os
import re
import sys

THRESHOLD = 4  # a class defined in more files than this needs a map

MAP_HEAD = re.compile(r"^\s*//\s*Map of ([A-Za-z_][\w:]*) \(files under ([\w./-]+?)/?\):\s*$")
MAP_LINE = re.compile(r"^\s*//(.*)$")
MAP_ENTRY = re.compile(r"^\s+(\S+\.cpp)(\s.*)?$")

TOKEN = re.compile(r"[A-Za-z_]\w*|\.?\d[\w.']*|::|->|\.\.\.|[^\s\w]")

ACCESS = {"public", "protected", "private", "signals", "slots", "Q_SIGNALS", "Q_SLOTS"}
NOT_DECLARATIONS = {"using", "typedef", "static_assert", "friend", "namespace", "enum",
                    "return", "extern"}
CLASS_KEYS = {"class", "struct", "union"}


STRIP = re.compile(r"""
    (?P<comment>//[^\n]*|/\*.*?\*/)
  | (?P<string>(?<![\w])(?:u8|u|U|L)?R"(?P<delim>[^(\s"]*)\(.*?\)(?P=delim)"
              | "(?:\\.|[^"\\\n])*")
  | (?P<char>(?<![0-9])'(?:\\.|[^'\\\n])+')
  | (?P<directive>^[ \t]*\#(?:[^\n]*\\\n)*[^\n]*)
""", re.S | re.M | re.X)
LITERAL = {"string": '""', "char": "''"}


def strip_code(text):
    """The text without comments, preprocessor lines, and string and character literals (each
    becomes an empty pair of quotes). A quote after a digit is a digit separator (1'000)."""
    return STRIP.sub(lambda m: LITERAL.get(m.lastgroup, " "), text)


def tokenize(text):
    tokens = TOKEN.findall(strip_code(text))
    if "operator" not in tokens:
        return tokens
    # "operator" and what follows it up to the parameter list is one name.
    merged = []
    i = 0
    while i < len(tokens):
        t = tokens[i]
        if t == "operator" and i + 1 < len(tokens):
            j = i + 1
            if tokens[j] == "(" and j + 1 < len(tokens) and tokens[j + 1] == ")":
                j += 2
            while j < len(tokens) and tokens[j] != "(":
                j += 1
            merged.append("operator" + "".join(tokens[i + 1:j]))
            i = j
            continue
        merged.append(t)
        i += 1
    return merged


def is_name(t):
    return t[0].isalpha() or t[0] == "_"


def skip_angles_back(tokens, k):
    """tokens[k] is '>': the index of its matching '<'."""
    depth = 0
    while k >= 0:
        if tokens[k] == ">":
            depth += 1
        elif tokens[k] == "<":
            depth -= 1
            if depth == 0:
                return k
        elif tokens[k] in (";", "{", "}"):
            break
        k -= 1
    return -1


def name_before(tokens, j):
    """The qualified name that ends at tokens[j], as a list of components ('' first for a
    leading '::'), or None."""
    if j < 0 or not is_name(tokens[j]):
        return None
    parts = [tokens[j]]
    k = j - 1
    if k >= 0 and tokens[k] == "~":
        parts[0] = "~" + parts[0]
        k -= 1
    while k >= 0 and tokens[k] == "::":
        k -= 1
        if k >= 0 and tokens[k] == ">":
            k = skip_angles_back(tokens, k) - 1
            if k < -1:
                return None
        if k >= 0 and is_name(tokens[k]) and tokens[k] != "template":
            parts.insert(0, tokens[k])
            k -= 1
        else:
            parts.insert(0, "")
            break
    return parts


def strip_template_heads(stmt):
    while stmt and stmt[0] == "template" and len(stmt) > 1 and stmt[1] == "<":
        depth = 0
        for i in range(1, len(stmt)):
            if stmt[i] == "<":
                depth += 1
            elif stmt[i] == ">":
                depth -= 1
                if depth == 0:
                    stmt = stmt[i + 1:]
                    break
        else:
            return []
    return stmt


def declared_class(stmt):
    """For a statement that opens a class body ('class X : Base {'), the written name."""
    stmt = strip_template_heads(stmt)
    while stmt and stmt[0] in ACCESS:
        stmt = stmt[2:] if len(stmt) > 1 and stmt[1] == ":" else stmt[1:]
    if stmt and stmt[0] not in CLASS_KEYS:
        # Macro calls without a semicolon before the class (Q_MOC_INCLUDE(...) class X {).
        k = next((k for k in range(1, len(stmt)) if stmt[k] in CLASS_KEYS and stmt[k - 1] == ")"), None)
        stmt = strip_template_heads(stmt[k:]) if k else stmt
    if not stmt or stmt[0] not in CLASS_KEYS:
        return None
    rest = stmt[1:]
    i = 0
    # Attributes and alignment.
    while i < len(rest) and rest[i] in ("[", "alignas"):
        depth = 0
        while i < len(rest):
            if rest[i] in ("[", "("):
                depth += 1
            elif rest[i] in ("]", ")"):
                depth -= 1
                if depth == 0:
                    i += 1
                    break
            i += 1
    # The name runs to the base list, "final" or the body; an export macro before it is
    # a lone word followed by another word.
    end = i
    while end < len(rest) and rest[end] not in (":", "final", "{", "(") :
        end += 1
    if end < len(rest) and rest[end] == "(":
        return None
    words = rest[i:end]
    if not words:
        return None
    # Drop export macros: words before the last qualified name.
    parts = name_before(words, len(words) - 1)
    return parts


class Scanner:
    """Walks one file's tokens, keeping the stack of namespaces and class bodies."""

    def __init__(self, path, tokens):
        self.path = path
        self.tokens = tokens
        self.classes = []      # (namespace tuple, class path tuple)
        self.definitions = []  # (namespace tuple, written name parts)
        self.usings = set()    # namespaces named by "using namespace"
        self.namespaces = set()
        self.error = None

    def run(self):
        toks = self.tokens
        stack = []  # ("ns", parts) | ("class", name) | ("other",)
        stmt = []
        i, n = 0, len(toks)
        init_list = False  # within a constructor's member initializers
        while i < n:
            t = toks[i]
            scope_open = not stack or stack[-1][0] in ("ns", "class")
            if t == "{":
                if init_list and stmt and (is_name(stmt[-1]) or stmt[-1] == ">"):
                    # A member initialised with braces: part of the head.
                    j = self.skip_block(i)
                    stmt.extend(["{", "}"])
                    i = j
                    continue
                init_list = False
                kind = self.open_kind(stmt, stack)
                stack.append(kind)
                if kind[0] == "other":
                    i = self.skip_block(i)
                    stack.pop()
                    stmt = []
                    continue
                stmt = []
            elif t == "}":
                if not stack:
                    self.error = "unbalanced '}'"
                    return
                stack.pop()
                stmt = []
            elif t == ";":
                if scope_open:
                    self.statement(stmt + [";"], stack)
                init_list = False
                stmt = []
            elif t == ":" and scope_open and stmt and stmt[-1] == ")" and not init_list:
                init_list = self.statement(stmt, stack, head_only=True)
                stmt.append(t)
            else:
                stmt.append(t)
            i += 1
        if stack:
            self.error = "unbalanced '{'"

    def skip_block(self, i):
        """tokens[i] is '{': the index after its matching '}'."""
        depth = 0
        toks = self.tokens
        while i < len(toks):
            if toks[i] == "{":
                depth += 1
            elif toks[i] == "}":
                depth -= 1
                if depth == 0:
                    return i + 1
            i += 1
        self.error = "unbalanced '{'"
        return i

    def current_ns(self, stack):
        ns = []
        for kind in stack:
            if kind[0] == "ns":
                ns.extend(kind[1])
        return tuple(ns)

    def current_class(self, stack):
        return tuple(k[1] for k in stack if k[0] == "class")

    def open_kind(self, stmt, stack):
        """What the '{' after stmt opens; records definitions and class declarations."""
        scope_open = not stack or stack[-1][0] in ("ns", "class")
        if not scope_open:
            return ("other",)
        s = [t for t in stmt if t != "inline"]
        if s and s[0] == "namespace":
            parts = [t for t in s[1:] if t != "::"]
            if parts and not all(is_name(p) for p in parts):
                return ("other",)
            ns = self.current_ns(stack) + tuple(parts)
            for k in range(1, len(ns) + 1):
                self.namespaces.add(ns[:k])
            return ("ns", parts)
        if s[:2] == ["extern", '""'] or s[:2] == ["extern", "''"]:
            return ("ns", [])
        cls = declared_class(s)
        if cls is not None:
            name = cls[-1]
            if len(cls) > 1 and stack and stack[-1][0] == "ns":
                # A nested class defined outside its outer class.
                self.definitions.append((self.current_ns(stack), cls))
            path = self.current_class(stack) + tuple(p for p in cls if p)
            self.classes.append((self.current_ns(stack), path))
            return ("class", name)
        if stack and stack[-1][0] == "class":
            return ("other",)
        self.statement(s, stack)
        return ("other",)

    def statement(self, stmt, stack, head_only=False):
        """Records a member definition in a namespace-scope statement; true when one was
        found (a constructor's head, for the initializer list that follows)."""
        if stack and stack[-1][0] != "ns":
            return False
        s = strip_template_heads(stmt)
        if not s:
            return False
        if s[0] == "using" and len(s) > 2 and s[1] == "namespace":
            self.usings.add((self.current_ns(stack), tuple(t for t in s[2:] if is_name(t))))
            return False
        if s[0] == "namespace" and len(s) > 2 and s[2] == "=":
            # An alias names a namespace too.
            self.namespaces.add(self.current_ns(stack) + (s[1],))
            return False
        if s[0] in NOT_DECLARATIONS or s[0] == "template":
            return False
        depth = 0
        for i, t in enumerate(s):
            if t in ("(", "["):
                if depth == 0 and t == "(":
                    parts = name_before(s, i - 1)
                    if parts and len([p for p in parts if p]) > 1:
                        self.definitions.append((self.current_ns(stack), parts))
                        return True
                depth += 1
            elif t in (")", "]"):
                depth -= 1
            elif depth == 0 and t in ("=", "{", ";") or (depth == 0 and t == "[" and False):
                break
        if head_only:
            return False
        # Static data: the declarator ends before '=', '[', '{' or ';'.
        depth = 0
        end = len(s)
        for i, t in enumerate(s):
            if t in ("(",):
                return False
            if t in ("=", "[", ";", "{"):
                end = i
                break
        parts = name_before(s, end - 1)
        if parts and len([p for p in parts if p]) > 1:
            self.definitions.append((self.current_ns(stack), parts))
        return False


def rel(path, root):
    return os.path.relpath(path, root)


def walk(top, suffixes):
    for dirpath, dirnames, filenames in os.walk(top):
        dirnames[:] = sorted(d for d in dirnames if d != "build")
        for name in sorted(filenames):
            if name.endswith(suffixes):
                yield os.path.join(dirpath, name)


def scan(root):
    src = os.path.join(root, "src")
    scanners = {}
    errors = []
    for path in walk(src, (".h", ".cpp")):
        with open(path, encoding="utf-8", errors="replace") as f:
            sc = Scanner(rel(path, root), tokenize(f.read()))
        sc.run()
        if sc.error:
            errors.append(f"{sc.path}: cannot follow the braces ({sc.error})")
        scanners[sc.path] = sc
    namespaces = {()}
    for sc in scanners.values():
        namespaces |= sc.namespaces
    class_home = {}  # (ns, class path) -> header declaring it
    for sc in scanners.values():
        for key in sc.classes:
            if sc.path.endswith(".h"):
                class_home.setdefault(key, sc.path)
            else:
                class_home.setdefault(key, None)

    def split(full):
        """(namespace, class path) of a fully qualified class name."""
        k = len(full)
        while k > 0 and full[:k] not in namespaces:
            k -= 1
        return full[:k], full[k:]

    files_of = {}  # (ns, class path) -> set of .cpp paths
    for sc in scanners.values():
        if not sc.path.endswith(".cpp"):
            continue
        for ns, parts in sc.definitions:
            written = tuple(p for p in parts[:-1] if p)
            if parts[0] == "":
                candidates = [written]
            else:
                scopes = [ns[:k] for k in range(len(ns), -1, -1)]
                for using_ns, target in sc.usings:
                    if ns[:len(using_ns)] == using_ns:
                        scopes.append(target)
                        scopes.append(using_ns + target)
                candidates = [scope + written for scope in scopes]
            if any(full in namespaces for full in candidates):
                continue  # a function of a namespace, defined by its qualified name
            key = None
            for full in candidates:
                cns, cpath = split(full)
                if cpath and (cns, cpath) in class_home:
                    key = (cns, cpath)
                    break
            if key is None:
                cns, cpath = split(ns + written)
                if not cpath:
                    continue  # a function of a namespace, defined by its qualified name
                key = (cns, cpath)
            files_of.setdefault(key, set()).add(sc.path)
    return files_of, class_home, errors


def read_maps(root, header):
    """The maps in a header: {class name: (root folder, [(line number, path)])}."""
    maps = {}
    with open(os.path.join(root, header), encoding="utf-8", errors="replace") as f:
        lines = f.read().split("\n")
    i = 0
    while i < len(lines):
        m = MAP_HEAD.match(lines[i])
        i += 1
        if not m:
            continue
        cls, base = m.group(1), m.group(2)
        entries = []
        while i < len(lines):
            c = MAP_LINE.match(lines[i])
            if not c or not c.group(1).strip():
                break
            e = MAP_ENTRY.match(c.group(1))
            if e:
                entries.append((i + 1, os.path.normpath(os.path.join(base, e.group(1)))))
            i += 1
        maps[cls] = (base, entries)
    return maps


def main(argv):
    root = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    list_class = None
    args = list(argv)
    while args:
        a = args.pop(0)
        if a == "--root" and args:
            root = os.path.abspath(args.pop(0))
        elif a == "--list" and args:
            list_class = args.pop(0)
        else:
            print(__doc__, file=sys.stderr)
            return 2
    files_of, class_home, errors = scan(root)
    if errors:
        for e in errors:
            print(e, file=sys.stderr)
        print("check-class-maps: sources the scan cannot follow (fix the scan or the source)",
              file=sys.stderr)
        return 1
    name = lambda key: "::".join(key[1])
    if list_class is not None:
        found = False
        for key in sorted(files_of):
            if name(key) == list_class or "::".join(key[0] + key[1]) == list_class:
                found = True
                print(f"{'::'.join(key[0] + key[1])} ({class_home.get(key) or 'no header'}):")
                for path in sorted(files_of[key]):
                    print(f"  {path}")
        return 0 if found else 1

    failures = []
    maps_by_header = {}
    checked = set()
    for key in sorted(set(files_of) | {k for k, h in class_home.items() if h}):
        header = class_home.get(key)
        files = files_of.get(key, set())
        if header is None:
            if len(files) > THRESHOLD:
                failures.append(f"{name(key)}: members defined in {len(files)} files, but no "
                                "header declares the class to hold its map")
            continue
        if header not in maps_by_header:
            maps_by_header[header] = read_maps(root, header)
        maps = maps_by_header[header]
        if name(key) not in maps:
            if len(files) > THRESHOLD:
                failures.append(
                    f"{name(key)} ({header}): members defined in {len(files)} files and the "
                    f"header has no map; add one:\n"
                    f"    // Map of {name(key)} (files under src/):\n"
                    + "".join(f"    //   {os.path.relpath(p, 'src')}\n" for p in sorted(files)))
            continue
        checked.add((header, name(key)))
        base, entries = maps[name(key)]
        listed = [p for _, p in entries]
        missing = sorted(files - set(listed))
        stale = sorted({p for p in listed if p not in files})
        twice = sorted({p for p in listed if listed.count(p) > 1})
        if missing or stale or twice:
            msg = [f"{name(key)} ({header}): the map does not match the sources"]
            if missing:
                msg.append("  files defining members that the map omits:")
                msg += [f"    {os.path.relpath(p, base)}" for p in missing]
            if stale:
                msg.append("  files the map lists that define no member of the class:")
                msg += [f"    {os.path.relpath(p, base)}" for p in stale]
            if twice:
                msg.append("  files listed twice:")
                msg += [f"    {os.path.relpath(p, base)}" for p in twice]
            failures.append("\n".join(msg))
    # A map whose class the header does not declare (renamed class, typo in the head line).
    for header, maps in sorted(maps_by_header.items()):
        for cls in sorted(maps):
            if (header, cls) not in checked:
                failures.append(f"{header}: a map of {cls}, a class this header does not declare")
    for path in walk(os.path.join(root, "src"), (".h",)):
        header = rel(path, root)
        if header in maps_by_header:
            continue
        with open(path, encoding="utf-8", errors="replace") as f:
            heads = [m.group(1) for m in map(MAP_HEAD.match, f.read().split("\n")) if m]
        for cls in heads:
            failures.append(f"{header}: a map of {cls}, a class this header does not declare")
    if failures:
        print("\n".join(failures), file=sys.stderr)
        print(f"check-class-maps: {len(failures)} map(s) to fix", file=sys.stderr)
        return 1
    print(f"check-class-maps: {len(checked)} maps match the sources")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
