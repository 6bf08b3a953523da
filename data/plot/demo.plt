#pdefault0.dev
#dDemo plot
C drw1 demo   DEMO                 n
