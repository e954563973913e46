#!/usr/bin/env python3
"""Reads and writes dBASE III tables with python3-dbf, an engine independent
of ours, for the round-trip tests.

  dbf_peer.py dump TABLE.dbf          every record, one line each:
      recno|* or blank|field|field...   text with trailing blanks cut, numbers
      with the field's decimals, dates YYYYMMDD, logicals T/F, blank fields
      empty, memo CR/LF written \\r and \\n
  dbf_peer.py write TABLE.dbf PLAN.json
      PLAN: {"fields": "NAME C(10); N N(8,2); ...",
             "records": [[value, ...], ...],   strings for C/M, numbers as
                                               text, "YYYYMMDD", true/false
             "deleted": [index, ...]}
"""
import datetime
import decimal
import json
import sys

import dbf


def text(value, field_type, decimals):
    if value is None:
        return ''
    if field_type == 'C':
        return value.rstrip(' ')
    if field_type == 'M':
        return value.replace('\r', '\\r').replace('\n', '\\n')
    if field_type == 'N':
        return '%.*f' % (decimals, decimal.Decimal(repr(value)))
    if field_type == 'D':
        return value.strftime('%Y%m%d')
    if field_type == 'L':
        return 'T' if value else 'F'
    return str(value)


def dump(path):
    table = dbf.Table(path, codepage='cp852')
    table.open(dbf.READ_ONLY)
    infos = [(name, table.field_info(name)) for name in table.field_names]
    for number, record in enumerate(table, 1):
        parts = [str(number), '*' if dbf.is_deleted(record) else ' ']
        for name, info in infos:
            field_type = chr(info[0]) if isinstance(info[0], int) else str(info[0])
            parts.append(text(record[name], field_type[0], info[2]))
        print('|'.join(parts))
    table.close()


def value_for(raw, field_type):
    if field_type == 'N':
        return decimal.Decimal(raw) if raw != '' else None
    if field_type == 'D':
        return datetime.date(int(raw[:4]), int(raw[4:6]), int(raw[6:8])) if raw else None
    return raw


def write(path, plan_path):
    with open(plan_path, encoding='utf-8') as f:
        plan = json.load(f)
    table = dbf.Table(path, plan['fields'], dbf_type='db3', codepage='cp852')
    table.open(dbf.READ_WRITE)
    types = []
    for name in table.field_names:
        info = table.field_info(name)
        field_type = chr(info[0]) if isinstance(info[0], int) else str(info[0])
        types.append(field_type[0])
    for row in plan['records']:
        table.append(tuple(value_for(v, t) for v, t in zip(row, types)))
    for index in plan.get('deleted', []):
        dbf.delete(table[index])
    table.close()


if __name__ == '__main__':
    if len(sys.argv) == 3 and sys.argv[1] == 'dump':
        dump(sys.argv[2])
    elif len(sys.argv) == 4 and sys.argv[1] == 'write':
        write(sys.argv[2], sys.argv[3])
    else:
        sys.exit(__doc__)
