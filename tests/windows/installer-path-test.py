#!/usr/bin/env python3
"""The installer's PATH option under Wine, in a prefix of its own: for each
kind of system PATH (long ones with %variables% and Polish letters, one
grown by other software after the install, none at all, REG_SZ, one that
already holds the folder, one of a type PATH never has) a silent install
with /ADDTOPATH and a silent uninstall, the value's type and every byte of
its data compared with what they must be.
    installer-path-test.py SETUP_EXE WORK_DIR"""
import os
import shutil
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SETUP, WORK = sys.argv[1], sys.argv[2]
PREFIX = os.path.join(WORK, "installer-path-prefix")
KEY = r"HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Control\Session Manager\Environment"
FOLDER = r"C:\Program Files\ZORT"
INSTALLED = os.path.join(PREFIX, "drive_c", "Program Files", "ZORT")
REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ = 1, 2, 7
ABSENT = None


def wine(*args):
    return subprocess.run([os.path.join(HERE, "wine.sh"), PREFIX, *args],
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode


def settle():
    """Waits until every process of the prefix has ended: the uninstaller's
    copy in the temporary folder among them."""
    subprocess.run(["/usr/lib/wine/wineserver", "-w"], env={**os.environ, "WINEPREFIX": PREFIX})


def write_path(value):
    """Sets PATH to (type, text), or removes it, through a .reg file: every
    character arrives as written, whatever the locale."""
    if value is ABSENT:
        line = '"Path"=-'
    else:
        kind, text = value
        data = (text + "\0").encode("utf-16-le")
        line = '"Path"=hex(%d):' % kind + ",".join("%02x" % b for b in data)
    reg = os.path.join(WORK, "path.reg")
    with open(reg, "wb") as out:
        out.write(("\ufeffWindows Registry Editor Version 5.00\r\n\r\n[%s]\r\n%s\r\n" %
                   (KEY, line)).encode("utf-16-le"))
    assert wine("reg", "import", reg) == 0, "reg import failed"


def read_path():
    """PATH as (type, text) from the registry's own export, or ABSENT."""
    exported = os.path.join(WORK, "environment.reg")
    if os.path.exists(exported):
        os.remove(exported)
    assert wine("reg", "export", KEY.replace("HKEY_LOCAL_MACHINE", "HKLM"), exported, "/y") == 0
    with open(exported, "rb") as data:
        lines = data.read().decode("utf-16").replace("\\\r\n", "").split("\r\n")
    for line in lines:
        if not line.lower().startswith('"path"='):
            continue
        value = line[len('"path"='):]
        if value.startswith('"'):  # REG_SZ, escaped
            text = value[1:-1].replace('\\"', '"').replace("\\\\", "\\")
            return (REG_SZ, text)
        kind_text, hex_bytes = value.split(":", 1)
        kind = int(kind_text[len("hex("):-1], 16)
        raw = bytes(int(b, 16) for b in hex_bytes.replace(" ", "").split(",") if b)
        return (kind, raw.decode("utf-16-le").removesuffix("\0"))
    return ABSENT


def long_value(length):
    """A PATH of `length` characters as Polish machines have them."""
    entries = ["%SystemRoot%\\system32", "%SystemRoot%", "%SystemRoot%\\System32\\Wbem",
               "C:\\Program Files\\Git\\cmd", "C:\\Krótkofalówka\\Łączność SDR",
               "%USERPROFILE%\\AppData\\Local\\Programs\\Python\\Python312\\Scripts"]
    text = ";".join(entries[i % len(entries)] + str(i) for i in range(length // 10))[:length - 1]
    return text + "x"


def describe(value):
    if value is ABSENT:
        return "absent"
    return "type %d, %d characters: ...%s" % (value[0], len(value[1]), value[1][-60:])


failures = []


def check(what, got, expected):
    if got != expected:
        failures.append("%s: got %s, expected %s" % (what, describe(got), describe(expected)))


def with_folder(value):
    if value is ABSENT:
        return (REG_EXPAND_SZ, FOLDER)
    return (value[0], value[1] + ";" + FOLDER)


# (name, PATH before, PATH after the install, installer's status, what
#  other software adds after the install)
v1010 = (REG_EXPAND_SZ, long_value(1010))
v1529 = (REG_EXPAND_SZ, long_value(1529))
v9005 = (REG_EXPAND_SZ, long_value(9005))
v_sz = (REG_SZ, long_value(300))
v_present = (REG_EXPAND_SZ, "%SystemRoot%\\system32;c:\\program files\\zort\\;D:\\Narzędzia")
v_multi = (REG_MULTI_SZ, "C:\\Windows")
cases = [
    ("1,010 characters", v1010, with_folder(v1010), 0, None),
    ("1,529 characters", v1529, with_folder(v1529), 0, None),
    ("9,005 characters", v9005, with_folder(v9005), 0, None),
    ("grown after the install", v1529, with_folder(v1529), 0, ";D:\\SDR\\bin"),
    ("absent", ABSENT, with_folder(ABSENT), 0, None),
    ("REG_SZ", v_sz, with_folder(v_sz), 0, None),
    ("already there with a trailing backslash", v_present, v_present, 0, None),
    ("of a type PATH never has", v_multi, v_multi, 5, None),
]
shutil.rmtree(PREFIX, ignore_errors=True)
os.makedirs(WORK, exist_ok=True)
wine("wineboot", "--init")
settle()
for name, before, installed, status, growth in cases:
    write_path(before)
    check(name + ": as set", read_path(), before)
    got = wine(SETUP, "/S", "/ADDTOPATH")
    settle()
    if got != status:
        failures.append("%s: the installer ended with %d, expected %d" % (name, got, status))
    check(name + ": after the install", read_path(), installed)
    after = before
    if growth:
        grown = (installed[0], installed[1] + growth)
        write_path(grown)
        after = (before[0], before[1] + growth)
    wine(FOLDER + "\\uninstall.exe", "/S")
    settle()
    # The uninstaller's copy removes its folder a moment after it ends.
    for _ in range(600):
        if not os.path.exists(INSTALLED):
            break
        time.sleep(0.1)
    check(name + ": after the uninstall", read_path(), after)
    if os.path.exists(INSTALLED):
        failures.append("%s: left behind: %s" % (name, os.listdir(INSTALLED)))

for failure in failures:
    print("FAIL: " + failure)
if failures:
    sys.exit(1)
print("installer PATH: %d cases passed" % len(cases))
