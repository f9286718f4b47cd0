"""Every include of the product points down the floors, and no two folders use each other.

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
    ["pairs", "breeders", "reports", "genealogy", "tools", "help"],
    ["menus"],
    ["apps"],
]
RANK = {folder: rank for rank, folders in enumerate(FLOORS) for folder in folders}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def main(root):
    root = pathlib.Path(root)
    faults = []
    for folder in RANK:
        for source in sorted((root / folder).glob("*")):
            if source.suffix not in (".h", ".cpp"):
                continue
            for target in INCLUDE.findall(source.read_text(encoding="utf-8")):
                into = target.split("/")[0]
                if into == folder:
                    continue
                if into not in RANK:
                    faults.append(f"{source.relative_to(root)}: includes {target}, outside the floors")
                elif RANK[into] >= RANK[folder]:
                    faults.append(f"{source.relative_to(root)}: includes {target}, not below it")
    unknown = [p.name for p in root.iterdir()
               if p.is_dir() and any(p.glob("*.cpp")) and p.name not in RANK
               and p.name not in ("tests", "bench", "build", "build-san")]
    for name in unknown:
        faults.append(f"{name}/: a folder of product code on no floor")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
