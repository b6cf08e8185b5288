"""Orbital elements moved in time, for tests that need a pass at a chosen instant."""
import datetime


def tle_checksum(line):
    return sum(int(c) if c.isdigit() else 1 if c == "-" else 0 for c in line[:68]) % 10


def shifted_elements(path, seconds):
    """The element sets of the file at path moved in time by seconds, the node turned with the
    Earth, so that every pass comes that much later (or earlier) over the same ground."""
    out = []
    lines = open(path).read().splitlines()
    for line in lines:
        if line.startswith("1 "):
            year, day = 2000 + int(line[18:20]), float(line[20:32])
            epoch = datetime.datetime(year, 1, 1, tzinfo=datetime.timezone.utc) + \
                datetime.timedelta(days=day - 1, seconds=seconds)
            start = datetime.datetime(epoch.year, 1, 1, tzinfo=datetime.timezone.utc)
            fraction = (epoch - start).total_seconds() / 86400 + 1
            line = line[:18] + "%02d%012.8f" % (epoch.year % 100, fraction) + line[32:68]
            line += str(tle_checksum(line))
        elif line.startswith("2 "):
            node = (float(line[17:25]) + 360.98564736629 * seconds / 86400) % 360
            line = line[:17] + "%8.4f" % node + line[25:68]
            line += str(tle_checksum(line))
        out.append(line)
    return "\n".join(out) + "\n"
