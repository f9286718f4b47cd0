"""Every include of the product points down the floors, no two folders use each other, and no
units (a header and its source) use each other round a circle.

The floors, lowest first; a folder may include its own files and any folder of a lower floor,
never one of its own floor or above it.
"""
import pathlib
import re
import sys

FLOORS = [
    ["text"],
    ["io"],
    ["data"],
    ["breeding"],
    ["print"],
    ["shell"],
    ["pairs", "breeders", "reports", "genealogy", "genetics", "tools", "help"],
    ["menus"],
    ["apps"],
]
RANK = {folder: rank for rank, folders in enumerate(FLOORS) for folder in folders}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def unit(path):
    """A header and its source are one unit: "data/bird_base"."""
    return str(pathlib.PurePosixPath(path).with_suffix(""))


def circles(uses):
    """The units on a circle of uses, one circle each, by a depth-first walk."""
    found, state, path = [], {}, []

    def walk(u):
        state[u] = 1
        path.append(u)
        for v in sorted(uses.get(u, ())):
            if state.get(v) == 1:
                found.append(path[path.index(v):] + [v])
            elif v not in state:
                walk(v)
        path.pop()
        state[u] = 2

    for u in sorted(uses):
        if u not in state:
            walk(u)
    return found


def main(root):
    root = pathlib.Path(root)
    faults = []
    uses = {}
    for folder in RANK:
        for source in sorted((root / folder).glob("*")):
            if source.suffix not in (".h", ".cpp"):
                continue
            me = unit(source.relative_to(root).as_posix())
            for target in INCLUDE.findall(source.read_text(encoding="utf-8")):
                if unit(target) != me:
                    uses.setdefault(me, set()).add(unit(target))
                into = target.split("/")[0]
                if into == folder:
                    continue
                if into not in RANK:
                    faults.append(f"{source.relative_to(root)}: includes {target}, outside the floors")
                elif RANK[into] >= RANK[folder]:
                    faults.append(f"{source.relative_to(root)}: includes {target}, not below it")
    for circle in circles(uses):
        faults.append("units that use each other: " + " -> ".join(circle))
    unknown = [p.name for p in root.iterdir()
               if p.is_dir() and any(p.glob("*.cpp")) and p.name not in RANK
               and p.name not in ("tests", "bench", "build", "build-san", "build-tsan")]
    for name in unknown:
        faults.append(f"{name}/: a folder of product code on no floor")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
