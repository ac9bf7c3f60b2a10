"""Lumvane: forms and controls for browser user interfaces built on NiceGUI."""
