#!/usr/bin/env python3
"""Reads the stacks sample_profile wrote (--folded) and says where the time went.

    report.py PROGRAM.exe FOLDED[,FOLDED...] [--focus NAME] [--from NAME] [--to NAME] [--tree DEPTH] [--min PCT]

The program's own frames are named with addr2line (the build keeps its debug information); the system call a
sample waits in is named from win32u's and ntdll's exports. --focus keeps the samples with NAME on their stack
(from that frame on); --from/--to keep, in each file, the samples from the first with NAME on its stack to the
first with the other (a phase of a start). Prints the shares by system call, by the program's innermost function,
and by both; --tree prints the call tree under the focus instead.
"""
import argparse
import bisect
import collections
import os
import re
import subprocess

WINE_DLLS = '/usr/lib/x86_64-linux-gnu/wine/x86_64-windows'


def export_map(dll):
    """(RVAs, names) of a PE DLL's exports, sorted by RVA."""
    text = subprocess.run(['x86_64-w64-mingw32-objdump', '-p', dll], capture_output=True, text=True).stdout
    rvas = {int(m.group(1)): int(m.group(2), 16)
            for m in re.finditer(r'\[\s*\d+\] \+base\[\s*(\d+)\]\s+([0-9a-f]+) Export RVA', text)}
    names = text.split('[Ordinal/Name Pointer] Table')[-1]
    pairs = sorted((rvas[int(m.group(1)) + 1], m.group(2))
                   for m in re.finditer(r'\[\s*(\d+)\] (\w+)', names) if int(m.group(1)) + 1 in rvas)
    return [p[0] for p in pairs], [p[1] for p in pairs]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('exe')
    ap.add_argument('folded')
    ap.add_argument('--focus')
    ap.add_argument('--from', dest='start')
    ap.add_argument('--to', dest='end')
    ap.add_argument('--tree', type=int, default=0)
    ap.add_argument('--min', type=float, default=1.0)
    a = ap.parse_args()

    module = os.path.basename(a.exe).lower().rsplit('.', 1)[0]
    own = re.compile('^' + re.escape(module) + r'\+0x([0-9a-f]+)$')
    files = [[l.rstrip('\n') for l in open(f, encoding='utf-8-sig', errors='replace') if l.strip()]
             for f in a.folded.split(',')]
    offsets = sorted({m.group(1) for ls in files for l in ls for f in l.split(';') if (m := own.match(f))})
    names = {}
    for k in range(0, len(offsets), 500):
        chunk = offsets[k:k + 500]
        out = subprocess.run(['x86_64-w64-mingw32-addr2line', '-f', '-C', '-e', a.exe] +
                             [hex(0x140000000 + int(o, 16)) for o in chunk], capture_output=True, text=True)
        lines = out.stdout.split('\n')
        for j, o in enumerate(chunk):
            names[o] = re.sub(r'\(.*', '', lines[2 * j]).replace('std::__cxx11::', '')[-80:]
    maps = {d: export_map(os.path.join(WINE_DLLS, d + '.dll')) for d in ('win32u', 'ntdll')}

    def name(frame):
        if m := own.match(frame):
            return names.get(m.group(1), frame)
        if m := re.match(r'^(win32u|ntdll)\+0x([0-9a-f]+)$', frame):
            keys, syms = maps[m.group(1)]
            i = bisect.bisect_right(keys, int(m.group(2), 16)) - 1
            return syms[i] if i >= 0 else frame
        return frame

    samples = []
    for ls in files:
        on = a.start is None
        for l in ls:
            stack = [name(f) for f in l.split(';')]
            if not on and any(a.start in f for f in stack):
                on = True
            if on and a.end and any(a.end in f for f in stack):
                break
            if not on:
                continue
            if a.focus:
                hit = [k for k, f in enumerate(stack) if a.focus in f]
                if not hit:
                    continue
                stack = stack[hit[0]:]
            samples.append(stack)
    n = max(len(samples), 1)
    print(f'{len(samples)} samples')
    if a.tree:
        counts = collections.Counter()
        for s in samples:
            path = [f for f in s if f != '??']
            for k in range(1, min(len(path), a.tree) + 1):
                counts[tuple(path[:k])] += 1

        def show(prefix):
            kids = sorted(((c, p) for p, c in counts.items()
                           if len(p) == len(prefix) + 1 and p[:len(prefix)] == prefix), reverse=True)
            for c, p in kids:
                if 100 * c / n >= a.min:
                    print(f'{100 * c / n:6.1f} {"  " * len(prefix)}{p[-1]}')
                    show(p)
        show(())
        return
    program = re.compile(r'^(T[A-Z]\w*|Tbs\w*|I\w+)::|^(RunMainWindow|wWinMain|wmain)$')
    by_call, by_own, both = collections.Counter(), collections.Counter(), collections.Counter()
    for s in samples:
        inner = next((f for f in reversed(s) if program.match(f)), None)
        by_call[s[-1]] += 1
        by_own[inner] += 1
        both[(s[-1], inner)] += 1
    for title, table in (('system call', by_call), ('innermost function of the program', by_own)):
        print(f'-- by {title}')
        for k, c in table.most_common(25):
            print(f'{100 * c / n:6.1f} {k}')
    print('-- by both')
    for (call, inner), c in both.most_common(40):
        print(f'{100 * c / n:6.1f} {call}  <-  {inner}')


if __name__ == '__main__':
    main()
