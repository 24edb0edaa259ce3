"""The module's types as a user's checker reads them: mypy --strict over the
module and over the guide's example, which imports it as a user's script does
(through py.typed). Exit 77, skipped, where mypy is not installed (Debian: mypy).
    python3 typing_check.py STATION_PY"""
import sys

try:
    from mypy import api
except ImportError:
    print("skipped: no mypy for this python3 (Debian package mypy)")
    sys.exit(77)

failed = False
for target in (["-p", "orvane"], [sys.argv[1]]):
    out, err, status = api.run(["--strict", "--no-incremental", "--cache-dir", "/dev/null", *target])
    print(out + err, end="")
    failed = failed or status != 0
sys.exit(1 if failed else 0)
