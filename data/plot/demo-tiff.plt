#ptiff.dev
#dThe demo drawing and the fill sampler as TIFF images
D DEMO PARTS  BRACKET         A    n
D DEMO PARTS  FILLS           A    n
