#!/usr/bin/env python3
"""Builds the update archives of the end-to-end tests and the demo.

    make_archives.py OUT_DIR EDITOR_EXE SIGN_COMMAND...

Writes OUT_DIR/good.zip (signed by SIGN_COMMAND, which is called with the archive path appended),
OUT_DIR/tampered.zip (one byte of entry data flipped after signing), OUT_DIR/truncated.zip (the
signed archive cut in half) and OUT_DIR/contents.txt (name and size of every file of good.zip).
"""
import pathlib
import subprocess
import sys
import zipfile

# The files an update delivers; names in UTF-8 (zipfile sets the UTF-8 flag for them).
TEXT_FILES = {
    "readme.txt": "Vantrel 2.0\r\n",
    "data/效果/转场.txt": "转场效果 2.0\r\n",
    "vantrelclip.exe": "second executable, removed after the installation\r\n",
}
STAMP = (2026, 11, 30, 8, 15, 42)


def build(out_dir: pathlib.Path, editor_exe: pathlib.Path) -> pathlib.Path:
    path = out_dir / "good.zip"
    with zipfile.ZipFile(path, "w", compression=zipfile.ZIP_DEFLATED) as archive:
        for folder in ("data/", "data/效果/"):
            info = zipfile.ZipInfo(folder, STAMP)
            info.external_attr = 0x10 | (0o40755 << 16)
            archive.writestr(info, b"")
        for name, text in TEXT_FILES.items():
            info = zipfile.ZipInfo(name, STAMP)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.external_attr = 0x20
            archive.writestr(info, text.encode("utf-8"))
        info = zipfile.ZipInfo("Vantrel.exe", STAMP)
        info.compress_type = zipfile.ZIP_DEFLATED
        info.external_attr = 0x20
        archive.writestr(info, editor_exe.read_bytes())
    return path


def main() -> int:
    out_dir = pathlib.Path(sys.argv[1])
    editor_exe = pathlib.Path(sys.argv[2])
    sign_command = sys.argv[3:]
    out_dir.mkdir(parents=True, exist_ok=True)
    good = build(out_dir, editor_exe)
    subprocess.run(sign_command + [str(good)], check=True, stdout=subprocess.DEVNULL)
    data = bytearray(good.read_bytes())

    with zipfile.ZipFile(good) as archive:
        first = archive.infolist()[2]  # readme.txt: after the two folder entries
        offset = first.header_offset + 30 + len(first.filename.encode("utf-8")) + len(first.extra)
        lines = [f"{i.filename}\t{i.file_size}" for i in archive.infolist() if not i.is_dir()]
    tampered = bytearray(data)
    tampered[offset] ^= 0x01
    (out_dir / "tampered.zip").write_bytes(tampered)
    (out_dir / "truncated.zip").write_bytes(data[: len(data) // 2])
    (out_dir / "contents.txt").write_text("\n".join(lines) + "\n", encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main())
