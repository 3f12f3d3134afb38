# Loaded only into Ren'Py's process by bench/peers.sh (PYTHONPATH): Debian 12's Ren'Py 8.0
# builds AST nodes whose end positions lie before their start, which Python 3.11's
# compile() refuses ("AST node line range ... is not valid").  Before a tree is compiled
# every such end is moved to its start; source text is compiled unchanged.
import ast
import builtins

_compile = builtins.compile


def _repair(tree):
    for node in ast.walk(tree):
        line = getattr(node, "lineno", None)
        if line is None:
            continue
        end = getattr(node, "end_lineno", None)
        if end is None or end < line:
            node.end_lineno = line
            node.end_col_offset = getattr(node, "col_offset", 0)
        elif end == line and getattr(node, "end_col_offset", None) is not None and node.end_col_offset < node.col_offset:
            node.end_col_offset = node.col_offset


def compile(source, *args, **kwargs):
    if isinstance(source, ast.AST):
        _repair(source)
    return _compile(source, *args, **kwargs)


builtins.compile = compile
