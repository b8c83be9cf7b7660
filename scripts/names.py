#!/usr/bin/env python3
"""Writes docs/NAMES.md: every class of src/, folder by folder, with its role, its header and the
sources that define its members, then the spellings of the game's design that are kept on purpose.

  python3 scripts/names.py            prints the page (make names writes it to docs/NAMES.md)
  python3 scripts/names.py --check    exits 1 when docs/NAMES.md is not what the tree gives, or
                                      when a source's section index (the "Sections:" of its
                                      opening comment) does not list its section comments in order
"""
import pathlib
import re
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
PAGE = ROOT / "docs" / "NAMES.md"
DEFINITION = re.compile(r"^(?:template\s*<[^>]*>\s*)?(?:class|struct)\s+([A-Za-z_]\w*)\b(?![^;{]*;)")

# Names of the game's design that look misspelt and must stay as they are: saves, analytics,
# designer data and the design's own texts refer to them.
KEPT = [
    ("Motivationnal_text", "the motivational text display"),
    ("Player_OBject", "an opponent identity"),
    ("InputMoth", "the input source a player reads"),
    ("confeti_effect", "the confetti effect"),
    ("s_palyer_scor", "the score displays handed to a match"),
    ("start_main_palyer", "the start point that builds the human player"),
    ("collisiontriggere", "the ball's hit of a volume"),
    ("instatitate_forbase", "the game manager's spawn of a player"),
    ("dsqdq", "a marker component of the design"),
    ("tagsRootEnd", "the marker of a path's end"),
    ("Global_sound_Ambiance", "the ambient sound loop"),
    ("anim_Obs", "a reactive obstacle"),
    ("moveTarget", "the moving target marker"),
    ("level_Object", "a level's entry"),
    ("m_Level_Id, m_Sub_Level_Id", "the progress, as saved"),
]


def files(where, *ext):
    # A source export without .git (a release tarball) holds only the tracked files: all are taken.
    if (ROOT / ".git").exists():
        out = subprocess.check_output(["git", "ls-files", "--cached", "--others", "--exclude-standard", where],
                                      cwd=ROOT, text=True).split()
    else:
        out = [str(p.relative_to(ROOT)) for p in (ROOT / where).rglob("*") if p.is_file()]
    return sorted(p for p in out if p.endswith(ext) and (ROOT / p).exists())


def comment_block(lines, end):
    """The // lines right above line `end` (or, with end 0, the file's opening ones), joined."""
    if end == 0:
        block = []
        for line in lines:
            if not line.startswith("//"):
                break
            block.append(line)
    else:
        block = []
        k = end - 1
        while k >= 0 and lines[k].startswith("//"):
            block.insert(0, lines[k])
            k -= 1
    return " ".join(l[2:].strip() for l in block).strip()


def first_sentence(text):
    m = re.match(r"(.+?[.!?])(\s|$)", text)
    return (m.group(1) if m else text).replace("|", "/")


def folder_roles():
    """Each folder's role, as the layer drawing of ARCHITECTURE.md gives it."""
    roles, parents = {}, []
    text = (ROOT / "ARCHITECTURE.md").read_text()
    block = text.split("## Layers and folders", 1)[-1].split("```", 2)
    if len(block) < 2:
        return roles
    for line in block[1].splitlines():
        m = re.match(r"^(\s+)([\w]+)/\s+(.*)$", line)
        if not m:
            continue
        depth = len(m.group(1)) // 2
        parents = parents[:depth - 1] + [m.group(2)]
        roles["/".join(parents)] = m.group(3).strip()
    return roles


def folder_of(header, roles):
    """The folder a header is listed under: the deepest one the layer drawing names."""
    parts = header.split("/")[1:-1]
    if parts[0] == "platform" and len(parts) > 1:
        return "/".join(parts[:2])  # the engine, one section per subsystem
    for n in range(len(parts), 0, -1):
        if "/".join(parts[:n]) in roles:
            return "/".join(parts[:n])
    return parts[0]


def tests_of(folder):
    """Where the tests of a folder live: tests/ mirrors src/, one program a folder."""
    last = folder.split("/")[-1]
    for name in (last, last + "fx", folder.split("/")[0]):
        if (ROOT / "tests" / name).is_dir() and name != "support":
            return f"tests/{name}/"
    return ""


def page():
    sources = {p: (ROOT / p).read_text().splitlines() for p in files("src", ".cpp")}
    roles = folder_roles()
    groups = {}
    for header in files("src", ".h"):
        lines = (ROOT / header).read_text().splitlines()
        stem = pathlib.Path(header).stem.replace("_", "").lower()
        defined = [(k, m.group(1)) for k, line in enumerate(lines) for m in [DEFINITION.match(line)] if m]
        opening = first_sentence(comment_block(lines, 0))
        for k, name in defined:
            namesake = name.replace("_", "").lower() == stem or len(defined) == 1
            above = comment_block(lines, k)
            r = opening if namesake or not above else first_sentence(above)
            member = re.compile(r"^(?!\s|//|return\b).*\b" + re.escape(name) + r"::~?(\w+|operator\S*)\s*\(")
            own = str(pathlib.Path(header).with_suffix(".cpp"))
            where = [p for p, text in sources.items() if p == own or any(member.match(l) for l in text)]
            where.sort(key=lambda p: (p != own, p))
            groups.setdefault(folder_of(header, roles), []).append((name, header, where, r))
    out = ["# Names", "",
           "Every class and struct of `src/`, folder by folder: what it is for and where it lives. Generated",
           "by `make names` (CI checks it is current). Role: the class's own comment, or its header's opening",
           "sentence when the header is named after it or has no comment for it. Source: the header's own",
           "`.cpp` and any other file that defines its members. Tests mirror the folders (`tests/flow/` for",
           "`src/flow/`); the folders' roles are those of the drawing in ARCHITECTURE.md.", ""]
    for folder in sorted(groups):
        t = tests_of(folder)
        what = roles.get(folder, "")
        out += [f"## src/{folder}/" + (f": {what}" if what else ""), ""]
        if t:
            out += [f"Tests: `{t}`.", ""]
        out += ["| class | role | header | source |", "|---|---|---|---|"]
        for name, header, where, r in sorted(groups[folder], key=lambda g: (g[1], g[0])):
            here = str(pathlib.Path(header).parent)
            srcs = ", ".join(f"`{pathlib.Path(p).name if str(pathlib.Path(p).parent) == here else p[4:]}`"
                             for p in where) or "-"
            out.append(f"| `{name}` | {r} | `{pathlib.Path(header).relative_to('src')}` | {srcs} |")
        out.append("")
    out += ["## Kept spellings", "",
            "The game's design spells these so; saves, data and texts depend on them. Do not \"fix\" them.", ""]
    out += [f"- `{n}`: {what}" for n, what in KEPT]
    return "\n".join(out) + "\n"


def section_index(lines):
    """The sections a source's opening comment lists after "Sections:", or None without one.

    One paragraph separated by ";", "·", "|" or ",", up to the sentence's end, or one section a
    line below "Sections:" (a name, then two spaces before any note). Notes in parentheses are not
    part of a name."""
    block = []
    for line in lines:
        if not line.startswith("//"):
            break
        block.append(line[2:])
    at = next((n for n, l in enumerate(block) if l.strip().startswith("Sections:")), None)
    if at is None:
        return None
    first = block[at].strip()[len("Sections:"):].strip()
    if not first:
        names = []
        for l in block[at + 1:]:
            if not l.strip():
                break
            names.append(re.split(r"\s{2,}", l.strip())[0])
    else:
        rest = []
        for l in block[at + 1:]:
            if not l.strip():
                break
            rest.append(l.strip())
        text = " ".join([first] + rest)
        depth, end = 0, len(text)
        for n, ch in enumerate(text):
            depth += (ch == "(") - (ch == ")")
            if ch == "." and depth == 0 and (n + 1 == len(text) or text[n + 1] == " "):
                end = n
                break
        text = text[:end]
        sep = next((c for c in (";", "·", "|") if c in re.sub(r"\([^)]*\)", "", text)), ",")
        names = re.sub(r"\([^)]*\)", "", text).split(sep)
    return [re.sub(r"\s*\([^)]*\)", "", n).strip().lower() for n in names if n.strip()]


def section_marks(lines):
    """The section comments in order: "// ---- name ----", or a name between two ruled lines."""
    marks = []
    for n, line in enumerate(lines):
        m = re.match(r"^// ---- (.+?) -+\s*$", line)
        if m:
            marks.append(re.sub(r"\s*[:(].*$", "", m.group(1)).strip().lower())
        elif (0 < n < len(lines) - 1 and re.match(r"^// -{20,}$", lines[n - 1]) and
              re.match(r"^// -{20,}$", lines[n + 1]) and line.startswith("// ")):
            marks.append(line[3:].strip().lower())
    return marks


def section_errors():
    """Every source file whose index does not list its section comments, in their order."""
    errors = []
    for path in files("src", ".cpp"):
        lines = (ROOT / path).read_text().splitlines()
        index = section_index(lines)
        if index is None:
            continue
        marks = section_marks(lines)
        if index != marks:
            errors.append(f"{path}: the index at the top lists {index}, the section comments are {marks}")
    return errors


def main():
    text = page()
    if "--check" in sys.argv:
        failed = False
        if not PAGE.exists() or PAGE.read_text() != text:
            print("names: docs/NAMES.md is not current; run make names and commit it")
            failed = True
        for e in section_errors():
            print(e)
            failed = True
        if failed:
            return 1
        print("names: docs/NAMES.md is current, and every section index lists its file's sections")
        return 0
    sys.stdout.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
