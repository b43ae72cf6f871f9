#!/usr/bin/env python3
"""Whole-process export of a 10,000-event planner to PDF and PNG by tavora-cli,
beside the Debian calendar programs remind (remind -p, the calendar data its
PostScript and PDF back ends draw from) and pcal (a twelve-month PostScript
calendar, and the same turned into PDF by ps2pdf) making a year calendar
from the same events. Each run is a fresh process; the figure is the median
of the runs, wall time beside CPU time (user + system of the process and its
children).

  scripts/bench_export.py BUILD_DIR [RUNS]
"""
import csv
import datetime as dt
import io
import os
import re
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

EVENTS = 10000
YEAR = 2027


def generate(folder, examples):
    """The planner (Family.tv with 10,000 events) and the same events for remind and pcal."""
    shutil.copy(os.path.join(examples, 'Family.tv'), os.path.join(folder, 'Family.tv'))
    with open(os.path.join(examples, 'Family.dat'), 'rb') as f:
        text = f.read().decode('utf-8')
    head, data = text.split('$Section=Data', 1)
    lines = [l for l in data.split('\r\n') if l and not l.startswith('$')]
    date = re.compile(r'(\d{4})/(\d{2})/(\d{2})')
    out, rem, pcal = [], [], []
    for i in range(EVENTS):
        line = lines[i % len(lines)]
        # Spread the copies over the year: each shifted by its own number of days.
        shift = dt.timedelta(days=365 + (i * 7) % 365)

        def moved(m):
            d = dt.date(int(m.group(1)), int(m.group(2)), int(m.group(3))) + shift
            return d.strftime('%Y/%m/%d')
        line = date.sub(moved, line)
        out.append(line)
        fields = next(csv.reader(io.StringIO(line)))
        start = dt.datetime.strptime(fields[0][:10], '%Y/%m/%d').date()
        end = dt.datetime.strptime(fields[1][:10], '%Y/%m/%d').date()
        subject = fields[2].replace('%', '%%') or 'Event'
        if end > start:
            rem.append(f"REM {start.day} {start.strftime('%b')} {start.year} *1 UNTIL {end.day} "
                       f"{end.strftime('%b')} {end.year} MSG {subject}")
        else:
            rem.append(f"REM {start.day} {start.strftime('%b')} {start.year} MSG {subject}")
        d = start
        while d <= end:
            pcal.append(f"{d.month:02d}/{d.day:02d}/{d.year} {subject}")
            d += dt.timedelta(days=1)
    with open(os.path.join(folder, 'Family.dat'), 'wb') as f:
        f.write((head + '$Section=Data\r\n' + '\r\n'.join(out) + '\r\n').encode('utf-8'))
    with open(os.path.join(folder, 'events.rem'), 'w') as f:
        f.write('\n'.join(rem) + '\n')
    with open(os.path.join(folder, 'events.pcal'), 'w') as f:
        f.write('\n'.join(pcal) + '\n')


def measure(command, output, runs, shell=False):
    walls, cpus = [], []
    for _ in range(runs):
        if os.path.exists(output):
            os.remove(output)
        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        start = time.monotonic()
        r = subprocess.run(command, shell=shell, capture_output=True)
        wall = time.monotonic() - start
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
        if r.returncode != 0 or not os.path.exists(output) or os.path.getsize(output) == 0:
            sys.exit(f"failed: {command}\n{r.stderr.decode(errors='replace')}")
        walls.append(wall)
        cpus.append((after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime))
    return statistics.median(walls), statistics.median(cpus), os.path.getsize(output)


def version(package):
    r = subprocess.run(['dpkg-query', '-W', '-f=${Version}', package], capture_output=True, text=True)
    return r.stdout.strip() or 'not installed'


def main():
    build = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    cli = os.path.join(build, 'bin', 'tavora-cli')
    examples = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'data', 'Examples')
    with tempfile.TemporaryDirectory() as d:
        generate(d, examples)
        tv = os.path.join(d, 'Family.tv')
        common = ['--view', '0', '--first-day', f'{YEAR}-01-01', '--today', f'{YEAR}-03-10', '--force']
        rows = []
        pdf = os.path.join(d, 'out.pdf')
        rows.append(('tavora-cli export, PDF', measure([cli, 'export', tv, pdf] + common, pdf, runs)))
        png = os.path.join(d, 'out.png')
        rows.append(('tavora-cli export, PNG 150 dpi', measure([cli, 'export', tv, png] + common, png, runs)))
        rem = os.path.join(d, 'remind.txt')
        rows.append((f"remind -p12 ({version('remind')})",
                     measure(f"remind -p12 {d}/events.rem 1 Jan {YEAR} > {rem}", rem, runs, shell=True)))
        ps = os.path.join(d, 'pcal.ps')
        rows.append((f"pcal, 12 months PostScript ({version('pcal')})",
                     measure(f"pcal -f {d}/events.pcal -o {ps} 1 {YEAR} 12", ps, runs, shell=True)))
        ppdf = os.path.join(d, 'pcal.pdf')
        rows.append((f"pcal | ps2pdf ({version('pcal')}, ghostscript {version('ghostscript')})",
                     measure(f"pcal -f {d}/events.pcal 1 {YEAR} 12 | ps2pdf - {ppdf}", ppdf, runs, shell=True)))
        print(f"\nWhole process: a year calendar of {EVENTS:,} events, median of {runs} runs")
        for name, (wall, cpu, size) in rows:
            print(f"  {name:<58} wall {wall * 1000:7.0f} ms, cpu {cpu * 1000:7.0f} ms, output {size / 1024:8.1f} KiB")
        ours = rows[0][1][0]
        peer = min(rows[2][1][0], rows[3][1][0])
        print(f"  PDF export against the faster of remind and pcal: {peer / ours:.1f}x (target: at least 2x)")


if __name__ == '__main__':
    main()
