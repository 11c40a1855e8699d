#!/usr/bin/env python3
"""The benchmark report: reads the JSON of one zel_bench run and writes bench/RESULTS.md (MB/s of every
algorithm, mode and direction beside the fastest library peer, with the ratio, and the machine it ran
on) and an SVG chart of the ratios. Python's standard library only.

    python3 tools/bench_report.py RESULTS.json BUILD_DIR OUT.md OUT.svg
"""
import datetime
import json
import math
import os
import platform
import re
import subprocess
import sys
from xml.sax.saxutils import escape

DIGESTS = {"MD5", "HMAC-MD5", "SHA-256", "SHA-512", "TIGER"}
# Library names as the benchmark families spell them, in one form.
PEER_NAMES = {"boost": "Boost.Geometry", "gsl": "GSL", "vector": "std::vector", "crypto++": "Crypto++", "cryptopp": "Crypto++", "openssl": "OpenSSL", "libgcrypt": "libgcrypt",
              "gcrypt": "libgcrypt", "botan": "Botan", "nettle": "nettle", "tomcrypt": "libtomcrypt",
              "libtomcrypt": "libtomcrypt", "zlib": "zlib"}
SECTIONS = ["Block ciphers", "Stream ciphers", "Digests", "Checksums"]

# Published speeds for the rows that no installed library implements, and for MARS beside its one
# library peer: cycles per byte (None where none could be found), what was measured on what, and
# where it was published. Old processors and other implementations: an anchor for the order of
# magnitude, not a race.
ANCHORS = [
    {"row": ("Block ciphers", "MARS-128", "ECB", "encrypt"), "cycles_per_byte": 369 / 16,
     "measured": "369 cycles a block, encryption, 128-bit key, C, 200 MHz Pentium Pro (the AES reference platform)",
     "source": "B. Gladman, AES Algorithm Efficiency (his implementations of the fifteen first-round AES candidates)"},
    {"row": ("Block ciphers", "E2-128", "ECB", "encrypt"), "cycles_per_byte": 687 / 16,
     "measured": "687 cycles a block, encryption, 128-bit key, C, 200 MHz Pentium Pro",
     "source": "B. Gladman, AES Algorithm Efficiency"},
    {"row": ("Block ciphers", "MAGENTA-128", "ECB", "encrypt"), "cycles_per_byte": 6549 / 16,
     "measured": "6549 cycles a block, C (B. Gladman's timings are on the 200 MHz Pentium Pro)",
     "source": "B. Gladman's implementation, as listed in H. Lipmaa's survey of AES-candidate implementations (notes)"},
    {"row": ("Block ciphers", "FROG-128", "ECB", "encrypt"), "cycles_per_byte": 2600 / 16,
     "measured": "2600 cycles a block, encryption, Pentium",
     "source": "H. Lipmaa's survey of AES-candidate implementations (notes: FROG encrypts and decrypts at different speeds)"},
    {"row": ("Block ciphers", "FROG-128", "ECB", "decrypt"), "cycles_per_byte": 1980 / 16,
     "measured": "1980 cycles a block, decryption, Pentium",
     "source": "H. Lipmaa's survey of AES-candidate implementations (notes)"},
    {"row": ("Block ciphers", "LUCIFER", "ECB", "encrypt"), "cycles_per_byte": None,
     "measured": "none found: Lucifer was published as a hardware design (1971-73); no software speed from its designers",
     "source": "H. Feistel, Cryptography and Computer Privacy, Scientific American 228(5), 1973; A. Sorkin, Lucifer, "
               "a cryptographic algorithm, Cryptologia 8(1), 1984"},
    {"row": ("Stream ciphers", "TRIVIUM", "", "encrypt"), "cycles_per_byte": 4.0,
     "measured": "about 4 cycles a byte, bulk encryption, bitsliced 64-bit code on some x86 processors",
     "source": "eSTREAM performance testing, as summarised in the Trivium article of the English Wikipedia"},
    {"row": ("Stream ciphers", "GRAIN-V1", "", "encrypt"), "cycles_per_byte": None,
     "measured": "none retrieved: the designers' paper gives hardware figures (gates, bits a clock)",
     "source": "M. Hell, T. Johansson, W. Meier, Grain: a stream cipher for constrained environments (eSTREAM); "
               "software timings in the eSTREAM testing framework and D. J. Bernstein's eSTREAM timing tables"},
    {"row": ("Stream ciphers", "GRAIN-128", "", "encrypt"), "cycles_per_byte": None,
     "measured": "none retrieved: the designers' paper gives hardware figures",
     "source": "M. Hell, T. Johansson, A. Maximov, W. Meier, A stream cipher proposal: Grain-128, ISIT 2006; "
               "software timings as for Grain v1"},
    {"row": ("Stream ciphers", "MICKEY", "", "encrypt"), "cycles_per_byte": None,
     "measured": "none retrieved: the designers' paper gives hardware figures",
     "source": "S. Babbage, M. Dodd, The stream cipher MICKEY 2.0 (eSTREAM); software timings as for Grain v1"},
]


def benchmark_parts(name):
    """The parts of a benchmark name without Google Benchmark's own suffixes (arguments, options)."""
    parts = name.split("/")
    while parts and (re.fullmatch(r"\d+", parts[-1]) or re.fullmatch(r"[a-z_]+:[\w.]+", parts[-1])
                     or parts[-1] in ("real_time", "manual_time")):
        parts.pop()
    return parts


def classify(name):
    """(section, algorithm, mode, direction, implementation) of a benchmark, or None."""
    parts = benchmark_parts(name)
    if len(parts) == 3 and parts[0] == "digest":
        algorithm = parts[1]
        section = "Digests" if algorithm.upper() in DIGESTS else "Checksums"
        if algorithm.startswith("ZEL"):
            algorithm = algorithm[3:]
        return section, algorithm, "", "digest" if section == "Digests" else "checksum", parts[2]
    if len(parts) == 4:
        return "Block ciphers", parts[0], parts[1].upper(), parts[2], parts[3]
    if len(parts) == 3:
        return "Stream ciphers", parts[0], "", parts[1], parts[2]
    return None


def load_speeds(path):
    """The run's context, {(section, algorithm, mode, direction): {implementation: bytes per second}} in
    run order (the median of repetitions when the run has them) and the measured core clock in MHz
    (None when the run has no core-clock entry)."""
    with open(path) as f:
        run = json.load(f)
    entries = run["benchmarks"]
    medians = [b for b in entries if b.get("run_type") == "aggregate" and b.get("aggregate_name") == "median"]
    chosen = medians if medians else [b for b in entries if b.get("run_type", "iteration") == "iteration"]
    speeds = {}
    core_mhz = next((b["core MHz"] for b in chosen
                     if benchmark_parts(b.get("run_name", b["name"])) == ["core-clock"] and "core MHz" in b), None)
    for b in chosen:
        if "bytes_per_second" not in b:
            continue
        parsed = classify(b.get("run_name", b["name"]))
        if parsed is None:
            continue
        *key, implementation = parsed
        speeds.setdefault(tuple(key), {})[implementation] = b["bytes_per_second"]
    return run.get("context", {}), speeds, core_mhz


def load_geometry(path):
    """{operation: {implementation: items per second}} of the geometry benchmarks ("geometry/<operation>/
    <implementation>"), in run order; the median of repetitions when the run has them."""
    with open(path) as f:
        entries = json.load(f)["benchmarks"]
    medians = [b for b in entries if b.get("run_type") == "aggregate" and b.get("aggregate_name") == "median"]
    chosen = medians if medians else [b for b in entries if b.get("run_type", "iteration") == "iteration"]
    speeds = {}
    for b in chosen:
        parts = benchmark_parts(b.get("run_name", b["name"]))
        if len(parts) == 3 and parts[0] == "geometry" and "items_per_second" in b:
            speeds.setdefault(parts[1], {})[parts[2]] = b["items_per_second"]
    return speeds


def geometry_section(speeds):
    """The Markdown of the geometry table: items per second of each operation beside its peer."""
    if not speeds:
        return []
    variant_names = sorted({i[4:] for by_impl in speeds.values() for i in by_impl if i.startswith("zel-")})
    out = ["## Geometry\n",
           "Items per second (polygon vertices, plotted points, spline evaluations, points walked) of each "
           "operation beside its peer on the same data; **ratio** = zel / peer. The peers are Boost.Geometry "
           "(area, centroid, within), GSL's periodic cubic spline, and the same rasterisation or walk over a "
           "`std::vector` of float pairs.\n"]
    header = ["operation", "zel items/s"] + [f"zel-{v} items/s" for v in variant_names] + ["peer", "peer items/s",
                                                                                            "ratio"]
    out.append("| " + " | ".join(header) + " |")
    out.append("|" + "|".join(["---"] + ["---:"] * (1 + len(variant_names)) + ["---", "---:", "---:"]) + "|")
    for operation, by_impl in speeds.items():
        zel = by_impl.get("zel")
        if zel is None:
            continue
        peers = {i: v for i, v in by_impl.items() if not is_ours(i)}
        cells = [operation, f"{zel:,.0f}"] + [f"{by_impl[f'zel-{v}']:,.0f}" if f"zel-{v}" in by_impl else "—"
                                               for v in variant_names]
        if peers:
            name, speed = max(peers.items(), key=lambda p: p[1])
            ratio = zel / speed
            cells += [PEER_NAMES.get(name, name), f"{speed:,.0f}", f"{ratio:.2f}" if ratio >= 0.01 else f"{ratio:.1e}"]
        else:
            cells += ["—", "—", "—"]
        out.append("| " + " | ".join(cells) + " |")
    out.append("")
    return out


def is_ours(implementation):
    return implementation == "zel" or implementation.startswith("zel-")


def rows_of(speeds):
    rows = []
    for (section, algorithm, mode, direction), by_impl in speeds.items():
        zel = by_impl.get("zel")
        if zel is None:
            continue
        peers = {PEER_NAMES.get(i.lower(), i): s for i, s in by_impl.items() if not is_ours(i)}
        variants = {i[4:]: s for i, s in by_impl.items() if i.startswith("zel-")}
        best = max(peers.items(), key=lambda p: p[1]) if peers else None
        rows.append({"section": section, "algorithm": algorithm, "mode": mode, "direction": direction,
                     "zel": zel, "variants": variants, "peer": best,
                     "ratio": zel / best[1] if best else None})
    return rows


def mb(bytes_per_second):
    return f"{bytes_per_second / 1e6:,.1f}"


def command_output(args):
    try:
        return subprocess.run(args, capture_output=True, text=True, check=True).stdout.strip()
    except (OSError, subprocess.CalledProcessError):
        return ""


def machine(context, build_dir):
    model, flags = "", set()
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name") and not model:
                    model = line.split(":", 1)[1].strip()
                elif line.startswith("flags") and not flags:
                    flags = set(line.split(":", 1)[1].split())
    except OSError:
        pass
    # The extensions the engine dispatches on at run time.
    extensions = [shown for flag, shown in [("aes", "AES-NI"), ("vaes", "VAES"), ("pclmulqdq", "PCLMULQDQ"),
                                            ("vpclmulqdq", "VPCLMULQDQ"), ("sha_ni", "SHA-NI"), ("gfni", "GFNI"),
                                            ("sse2", "SSE2"), ("avx2", "AVX2"), ("avx512f", "AVX-512F"),
                                            ("avx512bw", "AVX-512BW")] if flag in flags]
    cache = {}
    try:
        with open(os.path.join(build_dir, "CMakeCache.txt")) as f:
            for line in f:
                m = re.match(r"(CMAKE_CXX_COMPILER|CMAKE_BUILD_TYPE|CMAKE_CXX_FLAGS_RELEASE):\w+=(.*)", line)
                if m:
                    cache[m.group(1)] = m.group(2).strip()
    except OSError:
        pass
    compiler = command_output([cache.get("CMAKE_CXX_COMPILER", "c++"), "--version"]).splitlines()
    libraries = []
    for package, shown in [("libcrypto", "OpenSSL"), ("libcrypto++", "Crypto++"), ("botan-2", "Botan"),
                           ("libgcrypt", "libgcrypt"), ("nettle", "nettle"), ("libtomcrypt", "libtomcrypt"),
                           ("zlib", "zlib"), ("gsl", "GSL")]:
        version = command_output(["pkg-config", "--modversion", package])
        if version:
            libraries.append(f"{shown} {version}")
    return {
        "cpu": model or platform.processor() or "unknown",
        "extensions": ", ".join(extensions) or "none of those the engine uses",
        "cores": f"{os.cpu_count()} logical (benchmarks run on one thread)",
        "mhz": context.get("mhz_per_cpu"),
        "load": context.get("load_avg"),
        "os": platform.platform(),
        "compiler": compiler[0] if compiler else "unknown",
        "build": f"{cache.get('CMAKE_BUILD_TYPE', '?')} ({cache.get('CMAKE_CXX_FLAGS_RELEASE', '')})",
        "libraries": ", ".join(libraries),
        "date": context.get("date") or datetime.datetime.now(datetime.timezone.utc).isoformat(timespec="seconds"),
    }


def label(row):
    return " ".join(part for part in (row["algorithm"], row["mode"], row["direction"]) if part)


def geometric_mean(values):
    return math.exp(sum(math.log(v) for v in values) / len(values)) if values else None


def anchor_lines(speeds, nominal_mhz, core_mhz):
    """The section that sets the rows without a library peer beside published cycles per byte."""
    def cycles(mhz, bytes_per_second):
        return f"{mhz * 1e6 / bytes_per_second:,.1f}" if mhz and bytes_per_second else "—"

    out = ["## Rows without a library peer, beside published figures\n"]
    out.append("Cycles per byte of zel from this run: its median speed and the clock, both the nominal one "
               f"({nominal_mhz or '?'} MHz, the rate of the time-stamp counter) and the one the core was measured "
               f"to run at during the run ({f'{core_mhz:,.0f} MHz' if core_mhz else 'not measured'}, the "
               "`core-clock` entry: a chain of dependent multiplications of known latency). The published "
               "figures come from other implementations on processors of their day; they anchor the order of "
               "magnitude. MARS, which Crypto++ implements, is listed with its peer as well. No counter of "
               "executed cycles (perf stat) was available on this machine.\n")
    out.append("| algorithm | mode | direction | zel MB/s | zel cycles/byte (nominal clock) | "
               "zel cycles/byte (core clock) | library peer, cycles/byte (core clock) | published cycles/byte | "
               "what was measured | source |")
    out.append("|---|---|---|---:|---:|---:|---|---:|---|---|")
    for anchor in ANCHORS:
        section, algorithm, mode, direction = anchor["row"]
        by_impl = speeds.get(anchor["row"], {})
        zel = by_impl.get("zel")
        peers = [f"{PEER_NAMES.get(i.lower(), i)} {cycles(core_mhz, v)}" for i, v in by_impl.items() if not is_ours(i)]
        published = anchor["cycles_per_byte"]
        out.append("| " + " | ".join([
            algorithm, mode or "—", direction, mb(zel) if zel else "not in this run",
            cycles(nominal_mhz, zel), cycles(core_mhz, zel), ", ".join(peers) or "none installed",
            f"{published:,.1f}" if published is not None else "—", anchor["measured"], anchor["source"]]) + " |")
    out.append("")
    return out


def write_markdown(path, rows, facts, command, chart_name, anchors, geometry=None):
    out = []
    out.append("# Benchmark results\n")
    out.append(f"Written by `{command}` from one run of `zel_bench` (Google Benchmark); do not edit by hand.\n")
    out.append("Every algorithm of the cipher engine beside the fastest installed library that implements it, on "
               "the same data in the same run. MB/s are 10^6 bytes per second of input (the median of the "
               "repetitions); **ratio** = zel / fastest peer, so above 1 zel is faster. *zel* is the engine's "
               "whole-buffer form; the other zel columns are its file (stream) form, its portable paths "
               "(without the CPU-specific code) and, where a wider path is the default, the narrower one it "
               "replaced (AES on 256-bit VAES registers), where measured.\n")
    out.append("## Machine\n")
    out.append(f"- CPU: {facts['cpu']}" + (f", {facts['mhz']} MHz" if facts["mhz"] else ""))
    out.append(f"- Instruction set extensions: {facts['extensions']}")
    out.append(f"- Cores: {facts['cores']}")
    if facts["load"]:
        out.append("- Load average during the run: " + ", ".join(f"{x:.2f}" for x in facts["load"])
                   + " (the machine was shared)")
    out.append(f"- System: {facts['os']}")
    out.append(f"- Compiler: {facts['compiler']}; build {facts['build']}")
    out.append(f"- Libraries: {facts['libraries']}")
    out.append(f"- Date: {facts['date']}\n")

    out.append("## Summary\n")
    out.append("| family | measured | with a peer | zel at least as fast | geometric mean of ratios | lowest ratio |")
    out.append("|---|---:|---:|---:|---:|---|")
    for section in SECTIONS:
        mine = [r for r in rows if r["section"] == section]
        compared = [r for r in mine if r["ratio"] is not None]
        if not mine:
            continue
        mean = geometric_mean([r["ratio"] for r in compared])
        worst = min(compared, key=lambda r: r["ratio"]) if compared else None
        faster = sum(1 for r in compared if r["ratio"] >= 1)
        mean_text = f"{mean:.2f}" if mean else "—"
        worst_text = f"{worst['ratio']:.2f} ({label(worst)})" if worst else "—"
        out.append(f"| {section} | {len(mine)} | {len(compared)} | {faster} | {mean_text} | {worst_text} |")
    out.append(f"\nChart of the ratios: [{chart_name}]({chart_name}).\n")

    for section in SECTIONS:
        mine = [r for r in rows if r["section"] == section]
        if not mine:
            continue
        variant_names = sorted({v for r in mine for v in r["variants"]})
        out.append(f"## {section}\n")
        header = ["algorithm", "mode", "direction", "zel MB/s"] + [f"zel-{v} MB/s" for v in variant_names] + \
                 ["fastest peer", "peer MB/s", "ratio"]
        out.append("| " + " | ".join(header) + " |")
        out.append("|" + "|".join(["---"] * 3 + ["---:"] * (1 + len(variant_names)) + ["---", "---:", "---:"]) + "|")
        for r in mine:
            cells = [r["algorithm"], r["mode"] or "—", r["direction"], mb(r["zel"])]
            cells += [mb(r["variants"][v]) if v in r["variants"] else "—" for v in variant_names]
            if r["peer"]:
                cells += [r["peer"][0], mb(r["peer"][1]), f"{r['ratio']:.2f}"]
            else:
                cells += ["none installed", "—", "—"]
            out.append("| " + " | ".join(cells) + " |")
        out.append("")
    out += anchors
    out += geometry_section(geometry)
    with open(path, "w") as f:
        f.write("\n".join(out))


def write_chart(path, rows):
    """Horizontal bars of log2(ratio) around the line of parity; one bar per row with a peer."""
    compared = [r for r in rows if r["ratio"] is not None]
    bar_height, gap, left, width, top = 14, 4, 260, 560, 60
    limit = 4.0  # log2 range shown: 1/16 to 16; longer bars are cut and marked
    height = top + len(compared) * (bar_height + gap) + 50
    center = left + width / 2
    scale = (width / 2) / limit
    colours = {"Block ciphers": "#3b7dd8", "Stream ciphers": "#2a9d8f", "Digests": "#e9a23b", "Checksums": "#9b5de5"}
    svg = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{left + width + 120}" height="{height}" '
           f'font-family="sans-serif" font-size="11">',
           f'<rect width="100%" height="100%" fill="white"/>',
           f'<text x="{left}" y="20" font-size="14" font-weight="bold">zel / fastest library peer '
           f'(log scale; right of the line: zel faster)</text>']
    legend_x = left
    for section, colour in colours.items():
        svg.append(f'<rect x="{legend_x}" y="30" width="10" height="10" fill="{colour}"/>'
                   f'<text x="{legend_x + 14}" y="39">{section}</text>')
        legend_x += 120
    for power in range(-int(limit), int(limit) + 1):
        x = center + power * scale
        svg.append(f'<line x1="{x:.1f}" y1="{top - 6}" x2="{x:.1f}" y2="{height - 40}" '
                   f'stroke="{"#333" if power == 0 else "#ddd"}" stroke-width="{1.5 if power == 0 else 1}"/>')
        text = f"{2 ** power:g}" if power >= 0 else f"1/{2 ** -power:g}"
        svg.append(f'<text x="{x:.1f}" y="{height - 25}" text-anchor="middle">{text}</text>')
    for i, r in enumerate(compared):
        y = top + i * (bar_height + gap)
        value = math.log2(r["ratio"])
        shown = max(-limit, min(limit, value))
        x, w = (center, shown * scale) if shown >= 0 else (center + shown * scale, -shown * scale)
        svg.append(f'<text x="{left - 8}" y="{y + bar_height - 3}" text-anchor="end">'
                   f'{escape(label(r))} ({escape(r["peer"][0])})</text>')
        svg.append(f'<rect x="{x:.1f}" y="{y}" width="{max(w, 1):.1f}" height="{bar_height}" '
                   f'fill="{colours[r["section"]]}"><title>{escape(label(r))}: {r["ratio"]:.2f}</title></rect>')
        mark = "+" if value > limit or value < -limit else ""
        text_x = x + w + 4 if shown >= 0 else x - 4
        anchor = "start" if shown >= 0 else "end"
        svg.append(f'<text x="{text_x:.1f}" y="{y + bar_height - 3}" text-anchor="{anchor}">'
                   f'{r["ratio"]:.2f}{mark}</text>')
    svg.append("</svg>")
    with open(path, "w") as f:
        f.write("\n".join(svg) + "\n")


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    results, build_dir, markdown, chart = sys.argv[1:]
    context, speeds, core_mhz = load_speeds(results)
    rows = rows_of(speeds)
    if not rows:
        sys.exit("no zel benchmarks with bytes per second in " + results)
    write_markdown(markdown, rows, machine(context, build_dir), "bash tools/bench-report.sh",
                   os.path.basename(chart), anchor_lines(speeds, context.get("mhz_per_cpu"), core_mhz),
                   load_geometry(results))
    write_chart(chart, rows)
    print(f"{markdown}: {len(rows)} rows, {sum(1 for r in rows if r['ratio'] is not None)} beside a peer; {chart}")


if __name__ == "__main__":
    main()
