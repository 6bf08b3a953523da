#!/usr/bin/env python3
"""Seeded faults against a folder's tests: how many of them do the tests catch?

    scripts/mutants.sh FOLDER COUNT SEED [--build-dir DIR] [--timeout SECONDS]

Picks COUNT random lines of FOLDER's own sources (not its tests), applies one plausible fault
to each (a comparison flipped, a constant changed by one, a statement deleted, && and ||
swapped, an early return), rebuilds the folder's test program incrementally, runs it, puts
the line back and prints the share of faults caught with the surviving ones as file:line.
A fault that does not compile is replaced by another; a test run that fails or times out
counts as caught. The tests that already fail on the unchanged tree are left out of every
run, and named. Not run by CI: a folder's sample of 30 takes some minutes.
"""
import argparse
import os
import random
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

FLIPS = [(r"<=", ">"), (r">=", "<"), (r"==", "!="), (r"!=", "=="),
         (r"(?<![<>=!-])<(?![<=])", ">="), (r"(?<![<>=-])>(?![>=])", "<=")]


def mutations(line):
    """Every plausible fault of one source line, as (description, new line)."""
    out = []
    code = line.split("//", 1)[0]
    # Templates, includes and stream operators make the < > flips mostly noise; keep to
    # lines that compare inside a condition.
    if re.search(r"\b(if|while|for|return)\b|\?", code):
        for pattern, repl in FLIPS:
            for m in re.finditer(pattern, code):
                new = line[:m.start()] + repl + line[m.end():]
                out.append((f"'{m.group(0)}' -> '{repl}'", new))
    for m in re.finditer(r"&&|\|\|", code):
        repl = "||" if m.group(0) == "&&" else "&&"
        out.append((f"'{m.group(0)}' -> '{repl}'", line[:m.start()] + repl + line[m.end():]))
    for m in re.finditer(r"(?<![\w.])(\d+)(?![\w.])", code):
        value = int(m.group(1))
        for new_value in (value + 1, value - 1) if value > 0 else (value + 1,):
            out.append((f"{value} -> {new_value}", line[:m.start()] + str(new_value) + line[m.end():]))
    stripped = code.strip()
    # Compile-time checks (static_assert and the layout macros) cannot change behaviour.
    if stripped.endswith(";") and not re.match(
            r"(return|break|continue|case|default|static_assert)\b|[A-Z_]+\(", stripped):
        out.append(("statement deleted", re.sub(r"\S.*", "", line) + ";\n"))
    if stripped and not stripped.startswith(("}", "case", "default", "else")):
        indent = re.match(r"\s*", line).group(0)
        out.append(("early return", indent + "return {};\n" + line))
        out.append(("early return", indent + "return;\n" + line))
    return out


def candidate_lines(folder):
    lines = []
    base = os.path.join(ROOT, folder)
    for name in sorted(os.listdir(base)):
        if not name.endswith(".cpp"):
            continue
        path = os.path.join(base, name)
        in_block_comment = False
        with open(path, encoding="utf-8", errors="surrogateescape") as f:
            for number, text in enumerate(f, 1):
                s = text.strip()
                if in_block_comment:
                    in_block_comment = "*/" not in s
                    continue
                if s.startswith("/*"):
                    in_block_comment = "*/" not in s
                    continue
                if not s or s.startswith(("//", "#")) or s in ("{", "}", "};", "else", "} else {"):
                    continue
                if mutations(text):
                    lines.append((path, number))
    return lines


def build(build_dir, target):
    return subprocess.run(["cmake", "--build", build_dir, "--target", target],
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0


def run_tests(program, exclude, timeout):
    env = dict(os.environ, GTEST_FAIL_FAST="1")
    env.setdefault("KVDRAFT_SETTINGS", "/nonexistent/kvdraft-settings")
    args = [program]
    if exclude:
        args.append("--gtest_filter=-" + ":".join(exclude))
    try:
        result = subprocess.run(args, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                timeout=timeout, cwd=os.path.dirname(program))
    except subprocess.TimeoutExpired:
        return False, "timeout"
    failed = re.findall(rb"^\[  FAILED  \] (\S+)", result.stdout, re.M)
    return result.returncode == 0, sorted({f.decode() for f in failed if b"." in f})


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("folder")
    parser.add_argument("count", type=int)
    parser.add_argument("seed", type=int)
    parser.add_argument("--build-dir", default=os.path.join(ROOT, "build", "ci"))
    parser.add_argument("--timeout", type=int, default=300)
    a = parser.parse_args()
    folder = a.folder.strip("/")
    target = "test_" + folder.replace("/", "_")
    program = os.path.join(a.build_dir, "bin", target)

    print(f"building {target} ...", flush=True)
    if not build(a.build_dir, target):
        sys.exit(f"{target} does not build on the unchanged tree")
    passed, failing = run_tests(program, [], a.timeout)
    exclude = []
    while not passed and failing and failing != "timeout" and len(exclude) < 50:
        exclude += failing
        passed, failing = run_tests(program, exclude, a.timeout)
    if not passed:
        sys.exit(f"{target} fails on the unchanged tree")
    if exclude:
        print("left out (fail on the unchanged tree):", " ".join(exclude))

    rng = random.Random(a.seed)
    pool = candidate_lines(folder)
    rng.shuffle(pool)
    caught, survivors, tried = 0, [], 0
    try:
        for path, number in pool:
            if tried == a.count:
                break
            with open(path, encoding="utf-8", errors="surrogateescape") as f:
                original = f.readlines()
            choices = mutations(original[number - 1])
            rng.shuffle(choices)
            for description, new_line in choices:
                mutated = original[:number - 1] + [new_line] + original[number:]
                with open(path, "w", encoding="utf-8", errors="surrogateescape") as f:
                    f.writelines(mutated)
                try:
                    if not build(a.build_dir, target):
                        continue
                    ok, _ = run_tests(program, exclude, a.timeout)
                finally:
                    with open(path, "w", encoding="utf-8", errors="surrogateescape") as f:
                        f.writelines(original)
                tried += 1
                where = f"{os.path.relpath(path, ROOT)}:{number}"
                if ok:
                    survivors.append(f"{where}: {description}: {original[number - 1].strip()}")
                else:
                    caught += 1
                print(f"[{tried}/{a.count}] {'survived' if ok else 'caught  '} {where} {description}",
                      flush=True)
                break
    finally:
        build(a.build_dir, target)
    if tried:
        print(f"\n{folder}: {caught} of {tried} caught ({100 * caught // tried}%)")
    for s in survivors:
        print("  survived", s)


if __name__ == "__main__":
    main()
