"""The suite's temporary folder: cleared before the tests, and found empty after them.

Every test runs with TMPDIR (and gtest's TEST_TMPDIR) naming this folder, so that whatever a test
leaves in the temporary directory is found here at the end and named.
"""
import os
import shutil
import sys


def main(what, folder):
    if what == "clear":
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        os.chmod(folder, 0o755)  # the tests that run as another user reach their folders
        return 0
    left = sorted(os.listdir(folder)) if os.path.isdir(folder) else []
    for name in left:
        print("left in the temporary directory: " + name)
    shutil.rmtree(folder, ignore_errors=True)
    return 1 if left else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
