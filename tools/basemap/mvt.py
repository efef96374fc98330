"""The parts of the vector-tile format the basemap's post-passes read and write: protobuf
fields and varints, and polygon rings from geometry commands (MoveTo, LineTo, ClosePath)."""


def read_varint(data, i):
    value = shift = 0
    while True:
        byte = data[i]
        i += 1
        value |= (byte & 0x7F) << shift
        shift += 7
        if not byte & 0x80:
            return value, i


def varints(data):
    """The protobuf varints of a packed field."""
    value = shift = 0
    for byte in data:
        value |= (byte & 0x7F) << shift
        shift += 7
        if not byte & 0x80:
            yield value
            value = shift = 0


def fields(data):
    """(field number, wire type, value, raw bytes) of a protobuf message; values of type 2
    are bytes. The raw bytes are the whole field, key included, to copy it unchanged."""
    i = 0
    while i < len(data):
        start = i
        key, i = read_varint(data, i)
        number, wire = key >> 3, key & 7
        if wire == 0:
            value, i = read_varint(data, i)
        elif wire == 2:
            length, i = read_varint(data, i)
            value, i = data[i:i + length], i + length
        elif wire == 5:
            value, i = data[i:i + 4], i + 4
        elif wire == 1:
            value, i = data[i:i + 8], i + 8
        else:
            raise ValueError("unknown wire type")
        yield number, wire, value, data[start:i]


def varint(value):
    out = bytearray()
    while True:
        byte = value & 0x7F
        value >>= 7
        if value:
            out.append(byte | 0x80)
        else:
            out.append(byte)
            return bytes(out)


def bytes_field(number, payload):
    """A length-delimited field."""
    return varint(number << 3 | 2) + varint(len(payload)) + payload


def rings(geometry):
    """The rings of a polygon's geometry commands, each without its closing point."""
    commands = list(varints(geometry))
    x = y = 0
    out = []
    i = 0
    while i < len(commands):
        command, count = commands[i] & 7, commands[i] >> 3
        i += 1
        if command == 7:
            continue
        for _ in range(count):
            dx, dy = commands[i], commands[i + 1]
            i += 2
            x += (dx >> 1) ^ -(dx & 1)
            y += (dy >> 1) ^ -(dy & 1)
            if command == 1:
                out.append([])
            out[-1].append((x, y))
    return out


def polygon_geometry(polygon_rings):
    """Geometry commands for rings (each without its closing point), packed."""
    out = bytearray()
    x = y = 0

    def delta(point):
        nonlocal x, y
        dx, dy = point[0] - x, point[1] - y
        x, y = point
        return varint((dx << 1) ^ (dx >> 63)) + varint((dy << 1) ^ (dy >> 63))

    for ring in polygon_rings:
        out += varint(1 << 3 | 1) + delta(ring[0])
        out += varint((len(ring) - 1) << 3 | 2)
        for point in ring[1:]:
            out += delta(point)
        out += varint(1 << 3 | 7)
    return bytes(out)
