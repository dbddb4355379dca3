// The live Windows machine (not yet built): this folder holds the host.
