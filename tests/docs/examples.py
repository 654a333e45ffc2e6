#!/usr/bin/env python3
"""Runs the examples of the README and the guides and compares what they print
with what they show.

An example is a fenced block whose info string is `console`:

    ```console
    $ esp-batch --max-diameter 1 --step 0.1 --format csv
    "Диаметр d,мкм",...
    0.10,0.00051,0.00001,0.00001,0.00042,0.01256
    ...
    1.10,0.36071,0.19421,0.03555,0.00211,0.06126
    ```

- A line that begins with `$ ` is a command. A line ending in a backslash goes
  on into the next one, and a command with a here-document (`<<'EOF'`) takes
  the lines up to its terminator, so that a block can write the file it needs.
- The lines after a command, up to the next command, are what it prints on
  standard output and standard error together. A line `...` stands for any
  number of printed lines (none too). Blanks at the ends of lines are not
  compared.
- The commands of a block run in order in one bash, in a fresh empty folder,
  with esp-batch and esp-efficiency found on PATH, so that variables, pipes
  and files carry from one command to the next.
- Every command must exit with status 0, unless the block's next command is
  `echo $?`, which shows the status.

A command with a prompt in any other block (an indented block, a fence of
another kind) is an error: it would never run; only a fence marked `markdown`,
which shows markup as it is written, is not read. Recipes that cannot run here
(other machines, a Slurm cluster) are written without the prompt in a `sh`
block.

Usage: examples.py --program PATH [--program PATH ...] FILE_OR_FOLDER...
Exit status 0 when every example prints what it shows, 1 otherwise.
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile
from pathlib import Path

MARK = "\x1eesp-example-status "
FENCE = re.compile(r"^(\s*)(```+|~~~+)\s*([^\s`]*)")
HEREDOC = re.compile(r"<<-?\s*(['\"]?)([A-Za-z_][A-Za-z0-9_]*)\1")
BLOCK_SECONDS = 120


class Command:
    def __init__(self, line, text):
        self.line = line  # the line of the file where it starts
        self.text = text  # as bash reads it
        self.shown = []  # the output lines shown after it


class Example:
    def __init__(self, path, line):
        self.path = path
        self.line = line
        self.commands = []


def read_blocks(path):
    """The console blocks of a Markdown file, and the lines where a prompt
    stands outside one."""
    lines = path.read_text(encoding="utf-8").split("\n")
    blocks, strays = [], []
    i = 0
    in_indented = False
    while i < len(lines):
        m = FENCE.match(lines[i])
        if m:
            indent, fence, info = m.group(1), m.group(2), m.group(3)
            body, j = [], i + 1
            while j < len(lines) and not lines[j].strip().startswith(fence):
                # A fence indented in a list keeps its indent on every line.
                body.append(lines[j][len(indent):] if lines[j].startswith(indent) else lines[j])
                j += 1
            if info == "console":
                blocks.append((i + 2, body))
            elif info != "markdown":  # markup shown as it is written
                strays += [i + 2 + k for k, b in enumerate(body) if b.startswith("$ ")]
            i = j + 1
            in_indented = False
            continue
        # An indented code block follows a blank line (or another such line).
        if lines[i].startswith("    ") and (in_indented or i == 0 or not lines[i - 1].strip()):
            in_indented = True
            if lines[i].lstrip().startswith("$ "):
                strays.append(i + 1)
        elif lines[i].strip():
            in_indented = False
        i += 1
    return blocks, strays


def parse_example(path, first_line, body):
    example = Example(path, first_line)
    k = 0
    while k < len(body):
        line = body[k]
        if line.startswith("$ "):
            start = first_line + k
            text = line[2:]
            while text.endswith("\\") and k + 1 < len(body):
                k += 1
                text += "\n" + body[k]
            for m in HEREDOC.finditer(text):
                end = m.group(2)
                while k + 1 < len(body):
                    k += 1
                    text += "\n" + body[k]
                    if body[k] == end:
                        break
            example.commands.append(Command(start, text))
        elif example.commands:
            example.commands[-1].shown.append(line)
        elif line.strip():
            raise ValueError(f"{path}:{first_line + k}: a console block begins with a command ($ ...)")
        k += 1
    for c in example.commands:
        while c.shown and not c.shown[-1].strip():
            c.shown.pop()
    return example


def matches(shown, printed):
    """Whether the printed lines are the shown ones, a `...` line standing for
    any number of printed lines."""
    shown = [s.rstrip() for s in shown]
    printed = [p.rstrip() for p in printed]
    memo = {}

    def at(i, j):
        if (i, j) in memo:
            return memo[(i, j)]
        if i == len(shown):
            ok = j == len(printed)
        elif shown[i] == "...":
            ok = any(at(i + 1, k) for k in range(j, len(printed) + 1))
        else:
            ok = j < len(printed) and shown[i] == printed[j] and at(i + 1, j + 1)
        memo[(i, j)] = ok
        return ok

    return at(0, 0)


def run_example(example, env):
    script = ""
    for c in example.commands:
        script += c.text + "\n"
        script += f"__status=$?; printf '\\n{MARK}%d\\n' \"$__status\"; (exit $__status)\n"
    with tempfile.TemporaryDirectory(prefix="esp-example-") as folder:
        env = dict(env, HOME=folder)
        # GNU parallel asks to be cited once per user unless told it will be.
        os.makedirs(os.path.join(folder, ".parallel"))
        Path(folder, ".parallel", "will-cite").touch()
        try:
            done = subprocess.run(["bash", "-c", script], cwd=folder, env=env, stdin=subprocess.DEVNULL,
                                  stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=BLOCK_SECONDS)
        except subprocess.TimeoutExpired:
            return [(example.line, f"{example.path}:{example.line}: the example ran longer than {BLOCK_SECONDS} s")]
    text = done.stdout.decode("utf-8", errors="replace")
    parts = text.split("\n" + MARK)
    faults = []
    for n, c in enumerate(example.commands):
        if n + 1 >= len(parts):
            faults.append((c.line, f"{example.path}:{c.line}: the block stopped before this command"))
            break
        printed = parts[n].split("\n")
        if n > 0:  # the rest of the previous marker's line: its status
            printed = printed[1:]
        if printed and printed[-1] == "":
            printed.pop()
        status = int(parts[n + 1].split("\n", 1)[0])
        following = example.commands[n + 1].text.strip() if n + 1 < len(example.commands) else ""
        if status != 0 and following != "echo $?":
            faults.append((c.line, f"{example.path}:{c.line}: `{first_line(c)}` exited with status {status}; "
                                   "an example that does shows it with `$ echo $?`"))
        if not matches(c.shown, printed):
            faults.append((c.line, f"{example.path}:{c.line}: `{first_line(c)}` prints other lines than the example shows\n"
                                   + "  shown:\n" + indent(c.shown) + "  printed:\n" + indent(printed)))
    return faults


def first_line(command):
    line = command.text.split("\n", 1)[0]
    return line if len(line) < 100 else line[:97] + "..."


def indent(lines):
    return "".join(f"    {line}\n" for line in lines) if lines else "    (nothing)\n"


def main():
    parser = argparse.ArgumentParser(description="Runs the console examples of Markdown files.")
    parser.add_argument("--program", action="append", default=[], help="a program the examples call, by path")
    parser.add_argument("paths", nargs="+", help="Markdown files, or folders whose *.md files to read")
    args = parser.parse_args()

    files = []
    for p in map(Path, args.paths):
        files += sorted(p.glob("*.md")) if p.is_dir() else [p]
    folders = [str(Path(p).resolve().parent) for p in args.program]
    env = dict(os.environ, PATH=os.pathsep.join(folders + [os.environ.get("PATH", "")]),
               LC_ALL="C.UTF-8", QT_QPA_PLATFORM="offscreen")

    count, total = 0, 0
    for f in files:
        faults = []
        blocks, strays = read_blocks(f)
        faults += [(n, f"{f}:{n}: a command with a prompt outside a ```console block never runs") for n in strays]
        for first, body in blocks:
            try:
                example = parse_example(f, first, body)
            except ValueError as e:
                faults.append((first, str(e)))
                continue
            count += 1
            faults += run_example(example, env)
        for _, fault in sorted(faults, key=lambda f: f[0]):
            print(fault)
        total += len(faults)
    print(f"{count} examples in {len(files)} files; {total} faults")
    return 1 if total else 0


if __name__ == "__main__":
    sys.exit(main())
