# The board's ubinascii takes text as well as bytes, where this build's binascii wants bytes.
import binascii


def _bytes(data):
    return data.encode() if isinstance(data, str) else data


def a2b_base64(data):
    return binascii.a2b_base64(_bytes(data))


def b2a_base64(data):
    return binascii.b2a_base64(data)


def hexlify(data, *sep):
    return binascii.hexlify(data, *sep)


def unhexlify(data):
    return binascii.unhexlify(_bytes(data))
