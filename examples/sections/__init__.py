"""Sections of the demo application, one module each (see demo.py)."""
