#!/usr/bin/env bash
# vantrel-sign against an independent implementation, OpenSSL's command line:
#  - a key made by vantrel-sign is a valid SEC1 P-256 key to OpenSSL, and its public line is
#    that key's point;
#  - a signature made by vantrel-sign verifies with `openssl dgst -verify`;
#  - a signature made by `openssl dgst -sign` verifies with vantrel-sign;
#  - a damaged archive does not.
#   openssl_cross_check.sh TOOL [RUNNER]     (RUNNER: scripts/wine-run.sh for the Windows build)
set -euo pipefail
tool=$1
runner=${2:-}
python=${VANTREL_PYTHON:-python3}
work=$(mktemp -d)
export VANTREL_WINE_SHARED=$work  # the tool writes its keys and archives here
trap 'rm -rf "$work"' EXIT
cd "$work"
fail() { echo "FAILED: $*" >&2; exit 1; }
run() { if [ -n "$runner" ]; then "$runner" "$tool" "$@"; else "$tool" "$@"; fi; }

# Archives: a few entries, one with a comment that signing replaces.
"$python" - <<'PY'
import zipfile
for name, comment in (("a.zip", b""), ("b.zip", b"old comment")):
    with zipfile.ZipFile(name, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("Vantrel.exe", b"MZ" + bytes(range(256)) * 40)
        z.writestr("plugins/", b"")
        z.writestr("plugins/a.dll", b"plugin")
        z.comment = comment
PY

run keygen --private key.pem --public key.hex >/dev/null || fail "keygen"
openssl ec -in key.pem -noout -check 2>/dev/null || fail "OpenSSL refuses the key vantrel-sign wrote"
point=$(openssl ec -in key.pem -pubout -outform DER -conv_form uncompressed 2>/dev/null | tail -c 65 | od -An -tx1 | tr -d ' \n')
[ "$point" = "$(tr -d '\r\n' <key.hex)" ] || fail "the public line is not the key's point"
openssl ec -in key.pem -pubout -out pub.pem 2>/dev/null

# Splits a signed archive into the signed bytes and a DER signature; or joins an OpenSSL
# signature to an archive as its signature block.
split_or_join() {
  "$python" - "$@" <<'PY'
import sys
def der_int(b):
    b = b.lstrip(b"\0") or b"\0"
    if b[0] & 0x80: b = b"\0" + b
    return b"\x02" + bytes([len(b)]) + b
def read_der(d):
    assert d[0] == 0x30
    i = 2
    out = []
    for _ in range(2):
        assert d[i] == 2
        n = d[i + 1]
        out.append(d[i + 2:i + 2 + n].lstrip(b"\0").rjust(32, b"\0"))
        i += 2 + n
    return out[0] + out[1]
mode, archive = sys.argv[1], sys.argv[2]
data = open(archive, "rb").read()
if mode == "split":
    block = data[-69:]
    assert block[:5] == b"VTSG\x01", "no signature block"
    open("signed.bin", "wb").write(data[:-69])
    rs = block[5:]
    body = der_int(rs[:32]) + der_int(rs[32:])
    open("sig.der", "wb").write(b"\x30" + bytes([len(body)]) + body)
elif mode == "prefix":
    end = data.rfind(b"PK\x05\x06")
    prefix = data[:end + 20] + (69).to_bytes(2, "little")
    open("signed.bin", "wb").write(prefix)
else:
    rs = read_der(open("sig.der", "rb").read())
    open(archive, "wb").write(open("signed.bin", "rb").read() + b"VTSG\x01" + rs)
PY
}

for archive in a.zip b.zip; do
  run sign --private key.pem "$archive" >/dev/null || fail "sign $archive"
  split_or_join split "$archive"
  openssl dgst -sha256 -verify pub.pem -signature sig.der signed.bin >/dev/null ||
    fail "OpenSSL does not verify the signature of $archive"
  unzip -tq "$archive" >/dev/null || fail "$archive is no longer a sound ZIP archive"
done

# The other way round: OpenSSL signs with the development-style key, vantrel-sign verifies.
cp a.zip c.zip
split_or_join prefix c.zip
openssl dgst -sha256 -sign key.pem -out sig.der signed.bin
split_or_join join c.zip
run verify --public key.hex c.zip >/dev/null || fail "vantrel-sign does not verify OpenSSL's signature"

# A byte changed in the signed part: both say no.
"$python" -c "
d = bytearray(open('c.zip','rb').read()); d[40] ^= 1; open('d.zip','wb').write(bytes(d))"
if run verify --public key.hex d.zip >/dev/null 2>&1; then fail "a damaged archive verified"; fi
split_or_join split d.zip
if openssl dgst -sha256 -verify pub.pem -signature sig.der signed.bin >/dev/null 2>&1; then
  fail "OpenSSL verified a damaged archive"
fi
echo "openssl cross-check: every check held"
